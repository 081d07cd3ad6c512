// The browser's fetch, through src/engine/web/http.js: a transfer runs in the browser and its
// answer arrives between two frames, when the page's event loop hands it over, and is taken up at
// the next Step.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>

#include "engine/HttpClient.h"

extern "C" {
void quoxle_http_start(int id, const char* method, const char* url, const char* body,
                       int bodyLength, int maxBodyBytes);
void quoxle_http_cancel(int id);
}

namespace engine {
namespace {

struct Answer {
    int status = 0;
    std::string body;
    std::string error;
};

// Answers the page handed over and no client has taken up yet, by transfer id.
std::map<int, Answer>& Answers() {
    static std::map<int, Answer> answers;
    return answers;
}

int NextId() {
    static int next = 0;
    return ++next;
}

}  // namespace

struct HttpRequest::Transfer {
    // The id the page knows the transfer by.
    int id = 0;
    bool isPost = false;
};

HttpRequest::HttpRequest(std::string url)
    : _url(std::move(url)), _transfer(std::make_unique<Transfer>()) {}

HttpRequest::~HttpRequest() = default;

struct HttpClient::Platform {
    // The transfers under way, by the id the page knows them by.
    std::map<int, HttpRequest*> transfers;
};

HttpClient::HttpClient(double answerGraceSeconds)
    : _platform(std::make_unique<Platform>()), _answerGrace(answerGraceSeconds) {}

HttpClient::~HttpClient() {
    while (!_running.empty())
        Detach(*_running.front());
}

std::shared_ptr<HttpRequest> HttpClient::PostForm(const std::string& url,
                                                  const HttpFormFields& fields) {
    std::shared_ptr<HttpRequest> request(new HttpRequest(url));
    request->_postFields = EncodeForm(fields);
    request->_transfer->isPost = true;
    return Start(std::move(request));
}

std::shared_ptr<HttpRequest> HttpClient::Start(std::shared_ptr<HttpRequest> request) {
    if (!request->_url.starts_with("http://") && !request->_url.starts_with("https://")) {
        request->_done = true;
        request->_error = "Only http and https addresses are fetched: " + request->_url;
        return request;
    }
    request->_transfer->id = NextId();
    request->_started = std::chrono::steady_clock::now();
    _platform->transfers[request->_transfer->id] = request.get();
    _running.push_back(request);
    quoxle_http_start(request->_transfer->id, request->_transfer->isPost ? "POST" : "GET",
                      request->_url.c_str(), request->_postFields.data(),
                      static_cast<int>(request->_postFields.size()),
                      static_cast<int>(MAX_BODY_BYTES));
    return request;
}

void HttpClient::Detach(HttpRequest& request) {
    if (_platform->transfers.erase(request._transfer->id) > 0)
        quoxle_http_cancel(request._transfer->id);
    Answers().erase(request._transfer->id);
    std::erase_if(_running, [&request](const auto& running) { return running.get() == &request; });
}

// A page cannot wait for an answer inside a frame: answers arrive between frames, whatever the
// wait.
void HttpClient::Step(double) {
    FinishCompleted();
}

bool HttpClient::FinishCompleted() {
    for (auto running = _platform->transfers.begin(); running != _platform->transfers.end();) {
        const auto answer = Answers().find(running->first);
        if (answer == Answers().end()) {
            ++running;
            continue;
        }
        HttpRequest& request = *running->second;
        request._status = answer->second.status;
        request._body = std::move(answer->second.body);
        request._error = std::move(answer->second.error);
        request._done = true;
        Answers().erase(answer);
        running = _platform->transfers.erase(running);
    }
    const size_t before = _running.size();
    std::erase_if(_running, [](const auto& request) { return request->_done; });
    return _running.size() != before;
}

}  // namespace engine

// Called by http.js with the answer: the body and the error text (empty on success), both in
// memory the callee frees.
extern "C" EMSCRIPTEN_KEEPALIVE void quoxle_http_done(int id, int status, char* body,
                                                      int bodyLength, char* error,
                                                      int errorLength) {
    engine::Answers()[id] = {
        status, std::string(body != nullptr ? body : "", static_cast<size_t>(bodyLength)),
        std::string(error != nullptr ? error : "", static_cast<size_t>(errorLength))};
    std::free(body);
    std::free(error);
}
