#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/HttpRequest.h"

namespace engine {

// HTTP on libcurl's multi interface, for the main thread: sending never blocks, and Step, called
// once per frame, moves every running transfer on by what the sockets allow right now and
// finishes the ones that completed. Only http and https addresses are fetched, redirects included.
class HttpClient {
public:
    // An answer body larger than this fails the transfer instead of filling memory.
    static constexpr size_t MAX_BODY_BYTES = 16 * 1024 * 1024;
    // How long, in real time, a transfer may hold frames back (see Step).
    static constexpr double ANSWER_GRACE_SECONDS = 5.0;

    explicit HttpClient(double answerGraceSeconds = ANSWER_GRACE_SECONDS);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    std::shared_ptr<HttpRequest> Get(const std::string& url);
    // POSTs the fields as an application/x-www-form-urlencoded body.
    std::shared_ptr<HttpRequest> PostForm(const std::string& url, const HttpFormFields& fields);
    // Stops a running transfer; it never becomes done and no later answer reaches it.
    void Cancel(const std::shared_ptr<HttpRequest>& request);

    // With a wait, while some transfer has run for less than the answer grace, Step first gives
    // the running transfers up to that much real time, returning as soon as one finishes. Headless
    // play steps game time faster than real time while a service answers in real time: this way a
    // prompt answer arrives after as many frames on a fast machine as on a slow one, and a service
    // that does not answer soon stops holding the frames back.
    void Step(double waitSeconds = 0);
    size_t NbRunning() const { return _running.size(); }

    // "name=value&..." with every byte outside the unreserved set percent-encoded.
    static std::string EncodeForm(const HttpFormFields& fields);

private:
    std::shared_ptr<HttpRequest> Start(std::shared_ptr<HttpRequest> request);
    void Detach(HttpRequest& request);
    // Finishes the transfers libcurl reports complete; whether there were any.
    bool FinishCompleted();
    bool IsAnyWithinGrace(std::chrono::steady_clock::time_point now) const;

    // The platform's part (libcurl's multi handle on a desktop, the transfers the page runs in a
    // browser), defined beside that platform's HttpClient.
    struct Platform;

    std::unique_ptr<Platform> _platform;
    std::chrono::duration<double> _answerGrace;
    std::vector<std::shared_ptr<HttpRequest>> _running;
};

}  // namespace engine
