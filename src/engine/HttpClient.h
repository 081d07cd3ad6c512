#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/HttpRequest.h"

typedef void CURLM;

namespace engine {

// HTTP on libcurl's multi interface, for the main thread: sending never blocks, and Step, called
// once per frame, moves every running transfer on by what the sockets allow right now and
// finishes the ones that completed. Only http and https addresses are fetched, redirects included.
class HttpClient {
public:
    // An answer body larger than this fails the transfer instead of filling memory.
    static constexpr size_t MAX_BODY_BYTES = 16 * 1024 * 1024;

    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    std::shared_ptr<HttpRequest> Get(const std::string& url);
    // POSTs the fields as an application/x-www-form-urlencoded body.
    std::shared_ptr<HttpRequest> PostForm(const std::string& url, const HttpFormFields& fields);
    // Stops a running transfer; it never becomes done and no later answer reaches it.
    void Cancel(const std::shared_ptr<HttpRequest>& request);

    void Step();
    size_t NbRunning() const { return _running.size(); }

    // "name=value&..." with every byte outside the unreserved set percent-encoded.
    static std::string EncodeForm(const HttpFormFields& fields);

private:
    std::shared_ptr<HttpRequest> Start(std::shared_ptr<HttpRequest> request);
    void Detach(HttpRequest& request);

    CURLM* _multi;
    std::vector<std::shared_ptr<HttpRequest>> _running;
};

}  // namespace engine
