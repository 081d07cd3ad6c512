// Raw bytes as a client would send them: the HTTP parser with the service's limits, then the
// request target, the form body and every field reader; of refused bytes, the request line the
// access log shows. Nothing may crash, and whatever the readers accept must be what they claim
// to accept.
#include <cstddef>
#include <cstdint>
#include <string>

#include <boost/beast/http.hpp>

#include "server/FormData.h"
#include "server/ProtocolFields.h"
#include "server/RequestTarget.h"
#include "server/ServerSettings.h"

namespace {

namespace http = boost::beast::http;

// Runs every reader on the same text, whatever field it came from, so each reader also meets
// values meant for another. A refused text is skipped; an accepted one must keep the reader's
// limits.
void CheckFields(const std::string& text) {
    if (const auto id = server::ParsePlayerId(text)) {
        // An accepted id has 1 to 19 characters, all of them decimal digits.
        if (id->empty() || id->size() > 19 ||
            id->find_first_not_of("0123456789") != std::string::npos) {
            std::abort();
        }
    }
    if (const auto rating = server::ParseRating(text)) {
        if (*rating < 0 || *rating > 5) {
            std::abort();
        }
    }
    if (const auto numbers = server::ParseLevelNumberList(text, 1000)) {
        for (const int number : *numbers) {
            if (number < 1) {
                std::abort();
            }
        }
    }
    if (const auto solution = server::ParseSolution(text, 20)) {
        // Only the lengths are compared, so a change of letter case between the text and its
        // rewritten form passes.
        if (solution->Serialize().size() != text.size()) {
            std::abort();
        }
    }
    // The answer is not used; the call only has to return.
    server::IsValidDisplayName(text, 100);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const server::ServerSettings settings;
    http::request_parser<http::string_body> parser;
    parser.header_limit(
        static_cast<std::uint32_t>(settings.maxHeaderBytes + settings.maxTargetBytes));
    parser.body_limit(settings.maxBodyBytes);
    parser.eager(true);
    boost::beast::error_code error;
    parser.put(boost::asio::buffer(data, size), error);
    if (!error && !parser.is_done()) {
        parser.put_eof(error);
    }
    if (error) {
        // What the access log reads of bytes the parser refused: a verb and a path on the
        // first line, with no line end in either.
        const std::string_view bytes(reinterpret_cast<const char*>(data), size);
        if (const auto line = server::RequestLineOf(bytes)) {
            const std::string_view first = bytes.substr(0, bytes.find_first_of("\r\n"));
            if (line->verb.empty() || line->path.empty() ||
                line->verb.find_first_of(" \r\n") != std::string_view::npos ||
                line->path.find_first_of(" \r\n") != std::string_view::npos ||
                line->path.data() + line->path.size() > first.data() + first.size()) {
                std::abort();
            }
        }
    }
    if (error || !parser.is_done()) {
        return 0;
    }
    const auto& request = parser.get();
    const std::string target(request.target());
    if (const auto parsed = server::RequestTarget::Parse(target)) {
        for (const std::string& segment : parsed->segments) {
            if (segment.empty() || segment.find('/') != std::string::npos) {
                std::abort();
            }
            CheckFields(segment);
        }
    }
    if (const auto form = server::FormData::Parse(request.body())) {
        for (const char* name : {"json", "number", "userId", "userName", "rating", "solution"}) {
            if (const std::string* value = form->Field(name)) {
                CheckFields(*value);
            }
        }
    }
    return 0;
}
