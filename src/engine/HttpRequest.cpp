/*
 * Holds one transfer's libcurl handle and gathers its answer. While the client drives the
 * transfer, libcurl calls OnHeader and OnBody with the request as user pointer, and at the end the
 * client calls Complete once to turn the collected state into a status and an error text.
 */
#include "engine/HttpRequest.h"

#include <curl/curl.h>

#include "engine/HttpClient.h"

namespace engine {

HttpRequest::HttpRequest(std::string url) : _url(std::move(url)), _easy(curl_easy_init()) {}

HttpRequest::~HttpRequest() {
    if (_easy != nullptr)
        curl_easy_cleanup(_easy);
}

size_t HttpRequest::OnBody(char* data, size_t size, size_t count, void* request) {
    auto& self = *static_cast<HttpRequest*>(request);
    const size_t length = size * count;
    // Checked before appending, so the body does not grow past the limit; one of exactly the limit
    // is accepted. The flag lets Complete tell this from other write errors.
    if (self._body.size() + length > HttpClient::MAX_BODY_BYTES) {
        self._bodyTooLarge = true;
        return 0;  // libcurl ends the transfer with a write error
    }
    self._body.append(data, length);
    return length;
}

size_t HttpRequest::OnHeader(char* data, size_t size, size_t count, void* request) {
    auto& self = *static_cast<HttpRequest*>(request);
    const size_t length = size * count;
    std::string_view line(data, length);
    // Every answer of a redirect chain starts with its own status line; the last one counts.
    if (line.starts_with("HTTP/")) {
        // "HTTP/1.1 404 Not Found\r\n" loses its line end, and a status line without a reason
        // loses its trailing space.
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' '))
            line.remove_suffix(1);
        self._statusLine = line;
        self._body.clear();
    }
    return length;
}

void HttpRequest::Complete(int curlCode) {
    _done = true;
    curl_easy_getinfo(_easy, CURLINFO_RESPONSE_CODE, &_status);
    const auto code = static_cast<CURLcode>(curlCode);
    // An HTTP error such as 404 is a successful transfer to libcurl, so the status decides here.
    if (code == CURLE_OK) {
        if (_status >= 400)
            _error = _statusLine.empty() ? "HTTP error " + std::to_string(_status) : _statusLine;
        return;
    }
    if (_bodyTooLarge) {
        _error = "Answer larger than " + std::to_string(HttpClient::MAX_BODY_BYTES) + " bytes";
        return;
    }
    // The buffer holds the more specific message when libcurl wrote one; otherwise the general
    // text for the code is used.
    const std::string detail = _curlError[0] != '\0' ? _curlError : curl_easy_strerror(code);
    if (code == CURLE_COULDNT_RESOLVE_HOST || code == CURLE_COULDNT_RESOLVE_PROXY)
        _error = "Host not found (" + detail + ")";
    else
        _error = detail;
}

}  // namespace engine
