/*
 * Writes the head of an HTTP/1.1 answer as text and joins it to a body for answers that are kept.
 * AppendTo puts out the status line, the fields and the closing blank line, leaving out optional
 * fields that are empty or zero. ReadyAnswer runs it once, in its constructor, and holds head and
 * body in one string.
 */
#include "server/AnswerHead.h"

#include <charconv>

#include <ostream>

#include <boost/beast/http/status.hpp>

namespace server {

namespace {

void AppendNumber(std::string& out, unsigned long long number) {
    char digits[24];
    // A 64-bit number has at most 20 digits, so the buffer suffices and the conversion needs no
    // error check.
    out.append(digits, std::to_chars(digits, digits + sizeof digits, number).ptr);
}

void AppendField(std::string& out, std::string_view name, std::string_view value) {
    out += name;
    out += ": ";
    out += value;
    out += "\r\n";
}

}  // namespace

void AnswerHead::AppendTo(std::string& out) const {
    namespace http = boost::beast::http;
    const auto reason = http::obsolete_reason(http::int_to_status(status));
    out += "HTTP/1.1 ";
    AppendNumber(out, status);
    out += ' ';
    out.append(reason.data(), reason.size());
    out += "\r\n";
    AppendField(out, "Content-Type", contentType);
    AppendField(out, "Cache-Control", cacheControl);
    if (!corsOrigin.empty()) {
        AppendField(out, "Access-Control-Allow-Origin", corsOrigin);
    }
    // An answer that names an origin depends on the request's Origin, and caches must know: a vary
    // of "Accept-Encoding" goes out as "Accept-Encoding, Origin".
    if (!vary.empty() || !corsOrigin.empty()) {
        out += "Vary: ";
        out += vary;
        out += corsOrigin.empty() ? "" : vary.empty() ? "Origin" : ", Origin";
        out += "\r\n";
    }
    if (!etag.empty()) {
        AppendField(out, "ETag", etag);
    }
    if (!contentEncoding.empty()) {
        AppendField(out, "Content-Encoding", contentEncoding);
    }
    if (!allow.empty()) {
        AppendField(out, "Allow", allow);
    }
    if (retryAfter != 0) {
        out += "Retry-After: ";
        AppendNumber(out, retryAfter);
        out += "\r\n";
    }
    // HTTP/1.1 keeps connections open by default, so only closing is announced.
    if (!keepAlive) {
        AppendField(out, "Connection", "close");
    }
    if (status != 304) {
        out += "Content-Length: ";
        AppendNumber(out, contentLength);
        out += "\r\n";
    }
    out += "\r\n";
}

// The head keeps contentType and cacheControl as views, so their text must outlive this object;
// the body is copied.
ReadyAnswer::ReadyAnswer(unsigned status, std::string_view contentType,
                         std::string_view cacheControl, std::string_view body)
    : _head{.status = status,
            .contentType = contentType,
            .cacheControl = cacheControl,
            .keepAlive = true,
            .contentLength = body.size()} {
    _bytes.reserve(160 + body.size());
    _head.AppendTo(_bytes);
    _bodyStart = _bytes.size();
    _bytes += body;
}

}  // namespace server
