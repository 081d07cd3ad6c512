#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace server {

// The status line and header fields of an answer, as the service sends them.
struct AnswerHead {
    unsigned status = 200;
    std::string_view contentType = {};
    std::string_view cacheControl = {};
    // 405: the one verb the address takes.
    std::string_view allow = {};
    // 429: seconds until the next write would be taken.
    unsigned retryAfter = 0;
    // Files of the web root: their form's coding and tag, and the fields the form depends on.
    std::string_view contentEncoding = {};
    std::string_view etag = {};
    std::string_view vary = {};
    // The request's Origin when it is one the operator let read the answers, else empty.
    std::string_view corsOrigin = {};
    bool keepAlive = true;
    std::size_t contentLength = 0;

    // Appends them, up to the blank line before the body (a 304 has no length: it has no body).
    void AppendTo(std::string& out) const;

    bool operator==(const AnswerHead&) const = default;
};

// An answer kept to be sent again: on a kept-alive connection that named no allowed origin, its
// head and body go out as they are, in one buffer.
class ReadyAnswer {
public:
    ReadyAnswer(unsigned status, std::string_view contentType, std::string_view cacheControl,
                std::string_view body);

    const AnswerHead& Head() const { return _head; }
    std::string_view Bytes() const { return _bytes; }
    std::string_view Body() const { return std::string_view(_bytes).substr(_bodyStart); }

private:
    AnswerHead _head;
    std::string _bytes;
    std::size_t _bodyStart;
};

}  // namespace server
