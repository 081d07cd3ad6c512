#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// The named text fields of a POST form, sent URL-encoded in this order.
using HttpFormFields = std::vector<std::pair<std::string, std::string>>;

// One HTTP transfer of an HttpClient. It starts running when the client sends it and is done once
// the client has seen it complete; until then its results are empty.
class HttpRequest {
public:
    ~HttpRequest();
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    bool IsDone() const { return _done; }
    // Done with a transport failure or an HTTP status of 400 and above.
    bool HasError() const { return !_error.empty(); }
    // Empty on success; else the reason, for example "HTTP/1.1 404 Not Found" or
    // "Host not found (Could not resolve host: example.invalid)".
    const std::string& Error() const { return _error; }
    // The HTTP status of the answer; 0 when none arrived.
    long Status() const { return _status; }
    // The answer's body as received, also for HTTP errors.
    const std::string& Body() const { return _body; }

private:
    friend class HttpClient;
    // The platform's part of a transfer (libcurl's handle on a desktop, the page's transfer in a
    // browser), defined beside that platform's HttpClient.
    struct Transfer;

    explicit HttpRequest(std::string url);

    std::string _url;
    std::unique_ptr<Transfer> _transfer;
    std::chrono::steady_clock::time_point _started;
    std::string _postFields;
    std::string _body;
    bool _done = false;
    long _status = 0;
    std::string _error;
};

}  // namespace engine
