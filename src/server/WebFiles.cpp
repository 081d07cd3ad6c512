/*
 * Loads a folder into a map from file name to ready-made answer: the plain bytes, a gzipped copy
 * where that is smaller, an entity tag for either form, and the content type. All the reading,
 * compressing and hashing happens in the constructor, so a bad folder stops the start rather than
 * a request. After that, Find looks a path up in the map. AcceptsGzip and NamesTag keep no state:
 * they parse the request's header fields, from which a caller can choose the form and see whether
 * the client already has it.
 */
#include "server/WebFiles.h"

#include <zlib.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace server {
namespace {

// Compressed once at start, so the best compression costs nothing per request.
std::string Gzip(const std::string& bytes) {
    z_stream stream{};
    // 15 + 16: the largest window, with a gzip wrapper.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) !=
        Z_OK) {
        throw std::runtime_error("--web-root: cannot start gzip");
    }
    // deflateBound gives the largest size the output can have with these settings, so the single
    // Z_FINISH call below has room to reach Z_STREAM_END. The string is then cut to total_out, the
    // bytes really written.
    std::string out(deflateBound(&stream, bytes.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END) {
        throw std::runtime_error("--web-root: gzip failed");
    }
    return out;
}

// A tag that changes whenever the bytes do: FNV-1a over them, and their length.
std::string TagOf(const std::string& bytes, std::string_view suffix) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : bytes) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    // The longest text is 34 characters: the opening quote, 16 hash digits, a dash and up to 16
    // digits of length. The closing quote comes after the suffix, which keeps the suffix inside
    // the tag. An empty body gives "cbf29ce484222325-0".
    char text[48];
    std::snprintf(text, sizeof text, "\"%016llx-%zx", static_cast<unsigned long long>(hash),
                  bytes.size());
    return std::string(text) + std::string(suffix) + "\"";
}

std::string_view Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool SameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        // tolower is undefined for negative values other than EOF, so a char above 127 must become
        // unsigned first.
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// A quality value of zero ("0", "0.", "0.000") refuses the coding.
bool IsRefused(std::string_view parameters) {
    // Takes what follows the coding's first semicolon, one parameter at a time; the first "q="
    // decides. For "q=0.5" the search from index 1 finds the 5, so the coding is allowed; for
    // "q=0.0" it finds nothing but zeros and dots, so it is refused. Without a q the coding is
    // allowed.
    while (!parameters.empty()) {
        const auto semicolon = parameters.find(';');
        const std::string_view parameter = Trimmed(parameters.substr(0, semicolon));
        parameters = semicolon == std::string_view::npos ? std::string_view()
                                                         : parameters.substr(semicolon + 1);
        if (parameter.size() < 2 || !SameLetters(parameter.substr(0, 2), "q=")) {
            continue;
        }
        const std::string_view value = Trimmed(parameter.substr(2));
        return !value.empty() && value[0] == '0' &&
               value.find_first_not_of("0.", 1) == std::string_view::npos;
    }
    return false;
}

}  // namespace

WebFiles::WebFiles(const std::filesystem::path& folder) {
    std::error_code error;
    // If the folder cannot be opened, this constructor sets error and yields the end iterator: the
    // loop body is skipped and the check after the loop reports it.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream body;
        body << in.rdbuf();
        if (!in)
            throw std::runtime_error("--web-root: cannot read " + entry.path().string());
        File file;
        file.plain.body = std::move(body).str();
        file.plain.etag = TagOf(file.plain.body, "");
        file.gzipped.body = Gzip(file.plain.body);
        // An equal size counts as no gain. The cleared body is the mark that there is no gzipped
        // form, and its tag then stays empty.
        if (file.gzipped.body.size() < file.plain.body.size()) {
            // Hashed from the plain bytes, so the suffix alone tells the two forms apart: a cache
            // must not take one for the other.
            file.gzipped.etag = TagOf(file.plain.body, "-gz");
        } else {
            file.gzipped.body.clear();
        }
        file.contentType = ContentTypeOf(entry.path());
        _files[entry.path().filename().string()] = std::move(file);
    }
    if (error)
        throw std::runtime_error("--web-root: cannot read " + folder.string() + ": " +
                                 error.message());
    if (!_files.contains("index.html"))
        throw std::runtime_error("--web-root: " + folder.string() + " has no index.html");
}

// No segments means "/", hence index.html. Two or more would name something in a subfolder, which
// is never loaded. The pointer leads into the map, so it must not outlive this object.
const WebFiles::File* WebFiles::Find(const std::vector<std::string>& segments) const {
    if (segments.size() > 1)
        return nullptr;
    const auto found = _files.find(segments.empty() ? "index.html" : segments.front());
    return found == _files.end() ? nullptr : &found->second;
}

// The comparison is case-sensitive, so ".PNG" falls through to application/octet-stream. The views
// returned are of string literals, which is why File can keep one without owning it.
std::string_view WebFiles::ContentTypeOf(const std::filesystem::path& file) {
    const std::string extension = file.extension().string();
    if (extension == ".html")
        return "text/html; charset=utf-8";
    if (extension == ".js")
        return "text/javascript; charset=utf-8";
    // Browsers compile a module as it arrives only when it says what it is.
    if (extension == ".wasm")
        return "application/wasm";
    if (extension == ".png")
        return "image/png";
    if (extension == ".ico")
        return "image/x-icon";
    return "application/octet-stream";
}

bool WebFiles::AcceptsGzip(std::string_view acceptEncoding) {
    // Holds what "*" said, which counts only when gzip is not named. With "*, gzip;q=0" the star
    // sets true, but the gzip element returns false; with "br" alone it stays unset and the answer
    // is no.
    std::optional<bool> any;
    while (!acceptEncoding.empty()) {
        const auto comma = acceptEncoding.find(',');
        const std::string_view element = acceptEncoding.substr(0, comma);
        acceptEncoding =
            comma == std::string_view::npos ? std::string_view() : acceptEncoding.substr(comma + 1);
        const auto semicolon = element.find(';');
        const std::string_view coding = Trimmed(element.substr(0, semicolon));
        const bool accepted =
            semicolon == std::string_view::npos || !IsRefused(element.substr(semicolon + 1));
        if (SameLetters(coding, "gzip") || SameLetters(coding, "x-gzip")) {
            return accepted;
        }
        if (coding == "*") {
            any = accepted;
        }
    }
    return any.value_or(false);
}

// Skipping "W/" is what makes the comparison weak. For W/"a", "b" against the tag "b": the first
// pass compares "a" with its quotes, the next skips the comma and space and matches.
bool WebFiles::NamesTag(std::string_view ifNoneMatch, std::string_view etag) {
    if (Trimmed(ifNoneMatch) == "*") {
        return true;
    }
    std::size_t at = 0;
    while (at < ifNoneMatch.size()) {
        at = ifNoneMatch.find_first_not_of(" \t,", at);
        if (at == std::string_view::npos) {
            break;
        }
        if (ifNoneMatch.substr(at, 2) == "W/") {
            at += 2;
        }
        if (ifNoneMatch[at] != '"') {
            return false;  // not a list of tags: nothing matches
        }
        // The tag ends at its closing quote, not at a comma, because a comma may be part of a tag.
        const auto end = ifNoneMatch.find('"', at + 1);
        if (end == std::string_view::npos) {
            return false;
        }
        if (ifNoneMatch.substr(at, end + 1 - at) == etag) {
            return true;
        }
        at = end + 1;
    }
    return false;
}

}  // namespace server
