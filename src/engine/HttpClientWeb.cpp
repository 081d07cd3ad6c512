// The browser's fetch, through src/engine/web/http.js: a transfer runs in the browser and its
// answer arrives between two frames, when the page's event loop hands it over.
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

// The transfers under way, by the id the page knows them by.
std::map<int, HttpRequest*>& Transfers() {
    static std::map<int, HttpRequest*> transfers;
    return transfers;
}

int NextId() {
    static int next = 0;
    return ++next;
}

}  // namespace

// Hands an answer from the page to its request.
struct HttpDelivery {
    static void Deliver(int id, int status, std::string body, std::string error) {
        auto found = Transfers().find(id);
        if (found == Transfers().end())
            return;  // cancelled meanwhile
        HttpRequest& request = *found->second;
        Transfers().erase(found);
        request._status = status;
        request._body = std::move(body);
        request._error = std::move(error);
        request._done = true;
    }
};

HttpClient::HttpClient(double answerGraceSeconds) : _answerGrace(answerGraceSeconds) {}

HttpClient::~HttpClient() {
    while (!_running.empty())
        Detach(*_running.front());
}

std::shared_ptr<HttpRequest> HttpClient::PostForm(const std::string& url,
                                                  const HttpFormFields& fields) {
    std::shared_ptr<HttpRequest> request(new HttpRequest(url));
    request->_postFields = EncodeForm(fields);
    request->_isPost = true;
    return Start(std::move(request));
}

std::shared_ptr<HttpRequest> HttpClient::Start(std::shared_ptr<HttpRequest> request) {
    if (!request->_url.starts_with("http://") && !request->_url.starts_with("https://")) {
        request->_done = true;
        request->_error = "Only http and https addresses are fetched: " + request->_url;
        return request;
    }
    request->_transferId = NextId();
    request->_started = std::chrono::steady_clock::now();
    Transfers()[request->_transferId] = request.get();
    _running.push_back(request);
    quoxle_http_start(request->_transferId, request->_isPost ? "POST" : "GET",
                      request->_url.c_str(), request->_postFields.data(),
                      static_cast<int>(request->_postFields.size()),
                      static_cast<int>(MAX_BODY_BYTES));
    return request;
}

void HttpClient::Detach(HttpRequest& request) {
    if (Transfers().erase(request._transferId) > 0)
        quoxle_http_cancel(request._transferId);
    std::erase_if(_running, [&request](const auto& running) { return running.get() == &request; });
}

// A page cannot wait for an answer inside a frame: answers arrive between frames, whatever the
// wait.
void HttpClient::Step(double) {
    FinishCompleted();
}

bool HttpClient::FinishCompleted() {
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
    engine::HttpDelivery::Deliver(
        id, status, std::string(body != nullptr ? body : "", static_cast<size_t>(bodyLength)),
        std::string(error != nullptr ? error : "", static_cast<size_t>(errorLength)));
    std::free(body);
    std::free(error);
}
