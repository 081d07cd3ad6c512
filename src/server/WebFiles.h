#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace server {

// The files of the browser edition's folder (--web-root), read once when the service starts and
// served from memory: a request names one of them or nothing, and never reaches the file system.
// Only the folder's own regular files are served, "/" being its index.html. Each is kept as it is
// and, when that is smaller, gzipped; each form has its own entity tag.
class WebFiles {
public:
    struct Form {
        std::string body;
        // Quoted, as the ETag field carries it.
        std::string etag;
    };
    struct File {
        Form plain;
        // Empty body when gzip does not make the file smaller.
        Form gzipped;
        std::string_view contentType;
    };

    WebFiles() = default;
    // Throws std::runtime_error when the folder cannot be read or has no index.html.
    explicit WebFiles(const std::filesystem::path& folder);

    bool Empty() const { return _files.empty(); }
    // The file a GET of the path segments asks for; nothing when there is none.
    const File* Find(const std::vector<std::string>& segments) const;

    static std::string_view ContentTypeOf(const std::filesystem::path& file);
    // Whether an Accept-Encoding field lets the answer be gzipped.
    static bool AcceptsGzip(std::string_view acceptEncoding);
    // Whether an If-None-Match field names the entity tag (weakly compared, as that field is).
    static bool NamesTag(std::string_view ifNoneMatch, std::string_view etag);

private:
    std::map<std::string, File, std::less<>> _files;
};

}  // namespace server
