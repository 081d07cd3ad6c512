/*
 * Runs HTTP transfers on one libcurl multi handle, driven by Step on the calling thread. Start
 * sets up an easy handle and adds it; during curl_multi_perform libcurl calls OnHeader and OnBody,
 * which fill the request through a raw pointer. FinishCompleted then reads libcurl's completion
 * messages, lets Complete record the outcome and detaches the request. That raw pointer stays
 * valid because _running shares ownership until the handle has left the multi handle.
 */
#include "engine/HttpClient.h"

#include <algorithm>
#include <stdexcept>

#include <curl/curl.h>

namespace engine {
namespace {

constexpr long kMaxRedirects = 5;

void InitialiseCurlOnce() {
    // The static runs curl_global_init once per process and keeps its result, so after a failure
    // each later client throws too.
    static const CURLcode result = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (result != CURLE_OK)
        throw std::runtime_error(std::string("libcurl: ") + curl_easy_strerror(result));
}

}  // namespace

// Owns the easy handle, which is null when libcurl could not create one; Start turns that into a
// failed request. libcurl writes into the error buffer, so the buffer has to live as long as the
// handle.
struct HttpRequest::Transfer {
    Transfer() : easy(curl_easy_init()) {}
    ~Transfer() {
        if (easy != nullptr)
            curl_easy_cleanup(easy);
    }

    static size_t OnBody(char* data, size_t size, size_t count, void* request);
    static size_t OnHeader(char* data, size_t size, size_t count, void* request);
    // Records the outcome of the transfer once libcurl reports it finished.
    static void Complete(HttpRequest& request, CURLcode code);

    CURL* easy;
    std::string statusLine;
    // Lets Complete tell the size limit from other write errors, since libcurl reports both with
    // the same code.
    bool bodyTooLarge = false;
    char error[CURL_ERROR_SIZE] = {};
};

HttpRequest::HttpRequest(std::string url)
    : _url(std::move(url)), _transfer(std::make_unique<Transfer>()) {}

HttpRequest::~HttpRequest() = default;

size_t HttpRequest::Transfer::OnBody(char* data, size_t size, size_t count, void* request) {
    auto& self = *static_cast<HttpRequest*>(request);
    const size_t length = size * count;
    // Checked before appending: a body of exactly 16777216 bytes passes, one byte more ends the
    // transfer.
    if (self._body.size() + length > HttpClient::MAX_BODY_BYTES) {
        self._transfer->bodyTooLarge = true;
        return 0;  // libcurl ends the transfer with a write error
    }
    self._body.append(data, length);
    return length;
}

size_t HttpRequest::Transfer::OnHeader(char* data, size_t size, size_t count, void* request) {
    auto& self = *static_cast<HttpRequest*>(request);
    const size_t length = size * count;
    // libcurl does not null-terminate header data, so the length must be given.
    std::string_view line(data, length);
    // Every answer of a redirect chain starts with its own status line; the last one counts.
    if (line.starts_with("HTTP/")) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' '))
            line.remove_suffix(1);
        self._transfer->statusLine = line;
        // Drops what an earlier answer left, so that body and status line belong to the same
        // answer.
        self._body.clear();
    }
    // Returning any other count would make libcurl abort the transfer.
    return length;
}

void HttpRequest::Transfer::Complete(HttpRequest& request, CURLcode code) {
    const Transfer& transfer = *request._transfer;
    request._done = true;
    // Read before the result is examined, so a transfer that breaks off after its headers still
    // shows their status.
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &request._status);
    if (code == CURLE_OK) {
        // libcurl counts a 404 as a successful transfer, so HTTP errors are recognised here; the
        // body received with them is kept.
        if (request._status >= 400)
            request._error = transfer.statusLine.empty()
                                 ? "HTTP error " + std::to_string(request._status)
                                 : transfer.statusLine;
        return;
    }
    if (transfer.bodyTooLarge) {
        request._error =
            "Answer larger than " + std::to_string(HttpClient::MAX_BODY_BYTES) + " bytes";
        return;
    }
    const std::string detail =
        transfer.error[0] != '\0' ? transfer.error : curl_easy_strerror(code);
    if (code == CURLE_COULDNT_RESOLVE_HOST || code == CURLE_COULDNT_RESOLVE_PROXY)
        request._error = "Host not found (" + detail + ")";
    else
        request._error = detail;
}

struct HttpClient::Platform {
    CURLM* multi = nullptr;
};

HttpClient::HttpClient(double answerGraceSeconds)
    : _platform(std::make_unique<Platform>()), _answerGrace(answerGraceSeconds) {
    InitialiseCurlOnce();
    _platform->multi = curl_multi_init();
    if (_platform->multi == nullptr)
        throw std::runtime_error("libcurl: no multi handle");
}

HttpClient::~HttpClient() {
    // Callers may still hold these requests, whose easy handles then outlive the client, so each
    // is taken out before the multi handle is freed. Such requests never become done.
    for (const auto& request : _running)
        curl_multi_remove_handle(_platform->multi, request->_transfer->easy);
    _running.clear();
    curl_multi_cleanup(_platform->multi);
}

std::shared_ptr<HttpRequest> HttpClient::PostForm(const std::string& url,
                                                  const HttpFormFields& fields) {
    // The constructor is private to HttpRequest and its friend, so std::make_shared could not call
    // it.
    std::shared_ptr<HttpRequest> request(new HttpRequest(url));
    request->_postFields = EncodeForm(fields);
    if (CURL* easy = request->_transfer->easy; easy != nullptr) {
        // libcurl reads the body from the request, which outlives the transfer.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(request->_postFields.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request->_postFields.c_str());
    }
    return Start(std::move(request));
}

std::shared_ptr<HttpRequest> HttpClient::Start(std::shared_ptr<HttpRequest> request) {
    CURL* easy = request->_transfer->easy;
    // Failing to start does not throw: the caller gets a request that is already done, carries an
    // error and never enters _running.
    if (easy == nullptr) {
        request->_done = true;
        request->_error = "libcurl: no transfer handle";
        return request;
    }
    curl_easy_setopt(easy, CURLOPT_URL, request->_url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, request->_transfer->error);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpRequest::Transfer::OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, request.get());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &HttpRequest::Transfer::OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, request.get());
    // FinishCompleted gets the request back from the easy handle through this pointer.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, request.get());
    const CURLMcode added = curl_multi_add_handle(_platform->multi, easy);
    if (added != CURLM_OK) {
        request->_done = true;
        request->_error = std::string("libcurl: ") + curl_multi_strerror(added);
        return request;
    }
    request->_started = std::chrono::steady_clock::now();
    _running.push_back(request);
    return request;
}

// Erasing may drop the last reference and destroy the request with its easy handle, so the handle
// leaves the multi handle first. The request must not be used afterwards unless the caller holds a
// reference.
void HttpClient::Detach(HttpRequest& request) {
    curl_multi_remove_handle(_platform->multi, request._transfer->easy);
    std::erase_if(_running, [&request](const auto& running) { return running.get() == &request; });
}

void HttpClient::Step(double waitSeconds) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline =
        Clock::now() +
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(waitSeconds));
    while (!_running.empty()) {
        int stillRunning = 0;
        curl_multi_perform(_platform->multi, &stillRunning);
        if (FinishCompleted() || _running.empty())
            return;
        const Clock::time_point now = Clock::now();
        // With a wait of 0 the deadline has already come, so Step makes one pass and returns here.
        if (now >= deadline || !IsAnyWithinGrace(now))
            return;
        // Rounded up: 0.4 ms left becomes 1 ms, where 0 would make the poll return at once and the
        // loop spin.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now);
        // Wakes early on socket activity, and the loop then performs again. The grace is only
        // checked between polls, so one poll may outlast it, up to the deadline.
        curl_multi_poll(_platform->multi, nullptr, 0, static_cast<int>(left.count()), nullptr);
    }
}

// One recent transfer is enough: with a grace of 5 s, transfers started 6 s and 1 s ago still
// allow waiting.
bool HttpClient::IsAnyWithinGrace(std::chrono::steady_clock::time_point now) const {
    return std::any_of(_running.begin(), _running.end(),
                       [&](const auto& request) { return now - request->_started < _answerGrace; });
}

bool HttpClient::FinishCompleted() {
    bool any = false;
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(_platform->multi, &queued)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        HttpRequest* request = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &request);
        // Copied now because removing the easy handle in Detach invalidates the message.
        const CURLcode result = message->data.result;
        // Keeps the request alive while it leaves the running list.
        const auto found =
            std::find_if(_running.begin(), _running.end(),
                         [request](const auto& running) { return running.get() == request; });
        // The pointer is only compared until it is found in _running, never dereferenced before.
        if (found == _running.end())
            continue;
        const std::shared_ptr<HttpRequest> finished = *found;
        HttpRequest::Transfer::Complete(*finished, result);
        Detach(*finished);
        any = true;
    }
    return any;
}

}  // namespace engine
