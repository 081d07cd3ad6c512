#pragma once

#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include "server/AnswerHead.h"
#include "server/HttpWorker.h"
#include "server/RequestHandler.h"

namespace server {

// One client connection: reads requests one at a time within the request time limit and the
// header and body size limits, answers each, and keeps the connection open between requests
// until the client closes it, the idle time runs out, or the service stops. A request's body
// is read only once its line and headers have passed the checks, and only while the bodies
// held by all connections stay within their memory bound.
class HttpSession : public std::enable_shared_from_this<HttpSession> {
public:
    // peer: the TCP peer's address, admitted already by the connection caps (exempt: counted
    // only in the total).
    HttpSession(HttpWorker::Socket socket, HttpWorker& worker, std::string peer, bool exempt);
    ~HttpSession();

    void Start();
    // Closes the connection when it waits for a request that has not begun; whether it did.
    bool CloseIfIdle();
    // Whether it counts against the connection cap of that address (see LimitKey).
    bool CountsAgainst(const std::string& limitKey) const {
        return !_exempt && limitKey == _limitKey;
    }

private:
    using Parser = boost::beast::http::request_parser<boost::beast::http::string_body>;
    using Outcome = RequestHandler::Outcome;
    using Clock = std::chrono::steady_clock;

    void ReadRequest();
    void OnHeader(boost::beast::error_code error);
    void ReadBody(RequestHandler::Screened screened);
    void OnRequest(boost::beast::error_code error, RequestHandler::Screened screened);
    void Dispatch(RequestHandler::Screened screened, std::string body);
    void OnStoreAnswer(unsigned long long request, Outcome outcome);
    // Answers a request that could not be read whole, then closes.
    void RefuseUnreadable(boost::beast::error_code error);
    void Send(Outcome outcome, bool keepAlive);
    void OnWritten(boost::beast::error_code error, bool keepAlive);
    void ReleaseBodyMemory();
    // The connection closes when this passes and no answer is awaited from the store. One
    // timer per connection: moving the deadline later costs nothing, the timer catches up when
    // it fires.
    void SetDeadline(Clock::time_point deadline);
    void OnTimer();
    // The verb and path of a request line the parser could not take (too long headers).
    void ReadRequestLineFromBuffer();
    // Ends the connection gracefully; safe to call more than once.
    void Close();
    void Discard();

    HttpWorker& _worker;
    HttpWorker::Socket _socket;
    HttpWorker::Timer _deadlineTimer;
    Clock::time_point _deadline;
    bool _timerWaiting = false;
    bool _timedOut = false;
    boost::beast::flat_buffer _buffer;
    std::optional<Parser> _parser;
    // The answer being written: its head and body, or the ready one it came with.
    std::string _head;
    std::string _body;
    std::shared_ptr<const ReadyAnswer> _ready;
    HttpWorker::Timer _storeTimer;
    boost::asio::ip::address _peerAddress;
    std::string _peer;
    std::string _limitKey;
    bool _exempt;
    std::string _client;
    std::string _verb;
    std::string _path;
    // The request's Origin when it is one the operator let read the answers, else empty.
    std::string _corsOrigin;
    Clock::time_point _requestStart;
    unsigned long long _requestNumber = 0;
    bool _awaitingStore = false;
    bool _keepAliveAfterStore = false;
    std::size_t _bodyMemory = 0;
    bool _waitingForRequest = false;
    bool _closing = false;
    std::array<char, 1024> _discard;
};

}  // namespace server
