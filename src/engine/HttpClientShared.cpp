// What the desktop's and the browser's HttpClient share.
#include <algorithm>

#include "engine/HttpClient.h"
#include "engine/HttpRequest.h"

namespace engine {

std::shared_ptr<HttpRequest> HttpClient::Get(const std::string& url) {
    return Start(std::shared_ptr<HttpRequest>(new HttpRequest(url)));
}

// Null, finished, already cancelled and another client's requests are not in _running, so
// cancelling them does nothing.
void HttpClient::Cancel(const std::shared_ptr<HttpRequest>& request) {
    if (request && std::find(_running.begin(), _running.end(), request) != _running.end())
        Detach(*request);
}

// Names and values are encoded separately, so the separators stay unambiguous: the field q with
// value "a b&c" gives "q=a%20b%26c". A space becomes %20, not a plus sign.
std::string HttpClient::EncodeForm(const HttpFormFields& fields) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    const auto encode = [](std::string& out, const std::string& text) {
        // Unsigned, so that a byte such as 0xE9 indexes kHex with 14 and 9, giving %E9, and never
        // with a negative number.
        for (const unsigned char c : text) {
            const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                                    (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' ||
                                    c == '~';
            if (unreserved) {
                out.push_back(static_cast<char>(c));
            } else {
                out.push_back('%');
                out.push_back(kHex[c >> 4]);
                out.push_back(kHex[c & 0x0F]);
            }
        }
    };
    std::string body;
    for (const auto& [name, value] : fields) {
        // Even a field with an empty name adds its equals sign, so the body is empty only before
        // the first field.
        if (!body.empty())
            body.push_back('&');
        encode(body, name);
        body.push_back('=');
        encode(body, value);
    }
    return body;
}

}  // namespace engine
