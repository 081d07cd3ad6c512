/*
 * Runs one client connection on its worker's loop. ReadRequest and OnHeader, with ReadBody and
 * OnRequest when there is a body, lead to Dispatch; answers leave through Send, and OnWritten
 * reads the next request or closes. Pending reads, writes and store waits hold a shared reference
 * to the session and the deadline timer a weak one, so it is destroyed once nothing is pending.
 * Store answers come from other threads and are posted to the loop first, which lets the members
 * go without a lock.
 */
#include "server/HttpSession.h"

#include <algorithm>

#include <boost/asio/bind_executor.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>

#include "server/HttpWorker.h"
#include "server/RequestTarget.h"

namespace server {

namespace beast = boost::beast;
namespace http = beast::http;

namespace {

std::string_view View(beast::string_view text) {
    return {text.data(), text.size()};
}

// The bytes of the header fields as they came: "name: value" and the line end of each.
template <typename Fields>
std::size_t FieldBytes(const Fields& fields) {
    std::size_t bytes = 0;
    for (const auto& field : fields) {
        // The 4 stands for the colon, the space and the line end: "Host: a" counts 4 + 1 + 4 = 9
        // bytes.
        bytes += field.name_string().size() + field.value().size() + 4;
    }
    return bytes;
}

HttpVerb VerbOf(http::verb verb) {
    switch (verb) {
        case http::verb::get:
            return HttpVerb::Get;
        case http::verb::post:
            return HttpVerb::Post;
        default:
            return HttpVerb::Other;
    }
}

constexpr std::chrono::seconds kLingerTime{1};
constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";

}  // namespace

HttpSession::HttpSession(HttpWorker::Socket socket, HttpWorker& worker, std::string peer,
                         bool exempt)
    : _worker(worker),
      _socket(std::move(socket)),
      _deadlineTimer(_socket.get_executor()),
      _storeTimer(_socket.get_executor()),
      _peer(std::move(peer)),
      _limitKey(LimitKey(_peer)),
      _exempt(exempt) {
    // The client may have gone already; with an error code the call reports that instead of
    // throwing out of the constructor.
    beast::error_code error;
    const auto endpoint = _socket.remote_endpoint(error);
    if (!error) {
        _peerAddress = endpoint.address();
    }
    _client = _peer;
    _worker.Register(this);
}

// Gives back what the connection holds: reserved body memory, its place in the limiter, which was
// counted before the session was made, and its entry with the worker.
HttpSession::~HttpSession() {
    ReleaseBodyMemory();
    _worker.Context().connections.Release(_peer, _exempt);
    _worker.Unregister(this);
}

// Separate from the constructor because the handlers take shared_from_this, which works only once
// a shared_ptr owns the session.
void HttpSession::Start() {
    SetDeadline(Clock::now() + _worker.Context().settings.requestTimeout);
    if (_worker.IsStopping()) {
        Close();
        return;
    }
    ReadRequest();
}

// Moving the deadline later leaves the running timer alone. With the timer set for second 30 and
// the deadline moved to 35, OnTimer wakes at 30, sees time left and waits again until 35. Only an
// earlier deadline, such as the short one of Close, resets the timer, so a busy connection does
// not do so for each request.
void HttpSession::SetDeadline(Clock::time_point deadline) {
    _deadline = deadline;
    if (!_timerWaiting || deadline < _deadlineTimer.expiry()) {
        _timerWaiting = true;
        _deadlineTimer.expires_at(deadline);
        // The timer never keeps a finished connection alive.
        _deadlineTimer.async_wait([weak = weak_from_this()](beast::error_code error) {
            auto self = weak.lock();
            // Resetting the timer cancels the wait before it, which arrives here with an error and
            // must not count as a timeout.
            if (!error && self) {
                self->_timerWaiting = false;
                self->OnTimer();
            }
        });
    }
}

void HttpSession::OnTimer() {
    if (_awaitingStore) {
        // The store's own bound answers first, and the answer sets the next deadline.
        return;
    }
    if (Clock::now() < _deadline) {
        SetDeadline(_deadline);
        return;
    }
    // What is pending ends with an error, and the connection with it.
    _timedOut = true;
    beast::error_code ignored;
    _socket.close(ignored);
}

// Idle means waiting for a request of which no byte has come, neither in the parser nor in the
// buffer. After the close the pending read fails, OnHeader passes the error to RefuseUnreadable,
// and Close returns at once because _closing is set; the session then ends without an answer or a
// log line.
bool HttpSession::CloseIfIdle() {
    if (_closing || !_waitingForRequest || !_parser || _parser->got_some() || _buffer.size() != 0) {
        return false;
    }
    // Nothing to linger for: close at once; the pending read then ends the session.
    _closing = true;
    beast::error_code ignored;
    _socket.close(ignored);
    return true;
}

void HttpSession::ReleaseBodyMemory() {
    // Resetting the amount to 0 lets Send, ReadRequest and the destructor all call this while the
    // shared sum is lowered only once.
    if (_bodyMemory != 0) {
        _worker.Context().bodyMemory.fetch_sub(_bodyMemory, std::memory_order_relaxed);
        _bodyMemory = 0;
    }
}

void HttpSession::ReadRequest() {
    const ServerSettings& settings = _worker.Context().settings;
    ReleaseBodyMemory();
    // A parser takes one message only, so each request gets a new one. Bytes of a following
    // request that were already read stay in _buffer.
    _parser.emplace();
    // The fields are held to their own limit once read (OnHeader).
    _parser->header_limit(
        static_cast<std::uint32_t>(settings.maxHeaderBytes + settings.maxTargetBytes));
    _parser->body_limit(settings.maxBodyBytes);
    // Send logs these, so they need a value even when no request line can be read.
    _verb = "-";
    _path = "-";
    _client = _peer;
    _waitingForRequest = true;
    // One deadline for the whole request: an idle keep-alive connection and a client that
    // trickles its headers are both dropped when it passes.
    SetDeadline(Clock::now() + settings.requestTimeout);
    http::async_read_header(_socket, _buffer, *_parser,
                            [self = shared_from_this()](beast::error_code error, std::size_t) {
                                self->OnHeader(error);
                            });
}

// Serves the log: it looks at no more than the first 8192 buffered bytes and leaves the dashes in
// place when they hold no request line.
void HttpSession::ReadRequestLineFromBuffer() {
    const auto data = _buffer.cdata();
    const auto line = RequestLineOf(std::string_view(static_cast<const char*>(data.data()),
                                                     std::min<std::size_t>(data.size(), 8192)));
    if (line) {
        _verb = std::string(line->verb);
        _path = std::string(line->path);
    }
}

void HttpSession::OnHeader(beast::error_code error) {
    // From here CloseIfIdle leaves the connection alone.
    _waitingForRequest = false;
    // Durations count from here, so the idle time before a request on a kept connection is not
    // part of them.
    _requestStart = Clock::now();
    // The request line is known once parsed, also when the fields after it were refused; a
    // line the parser refused is still in the buffer.
    const auto& started = _parser->get();
    if (!started.target().empty()) {
        _verb = std::string(started.method_string());
        _path = std::string(RequestTarget::PathOf(View(started.target())));
    } else if (error && _parser->got_some()) {
        ReadRequestLineFromBuffer();
    }
    if (error) {
        RefuseUnreadable(error);
        return;
    }
    ServiceContext& context = _worker.Context();
    const auto& request = _parser->get();
    _corsOrigin.clear();
    const std::string_view origin = View(request[http::field::origin]);
    if (std::find(context.settings.corsOrigins.begin(), context.settings.corsOrigins.end(),
                  origin) != context.settings.corsOrigins.end()) {
        _corsOrigin = origin;
    }
    // The parser's limit covers the request line and the fields together, so one could use up the
    // other's share. Here each is held to its own.
    if (request.target().size() > context.settings.maxTargetBytes ||
        FieldBytes(request) > context.settings.maxHeaderBytes) {
        Send(Outcome::Text(ServiceMethod::Unknown, 431, "Request headers too large"), false);
        return;
    }
    // Without trusted proxies _client stays the peer, as ReadRequest set it.
    if (!context.proxies.Empty()) {
        _client = context.proxies.ClientOf(_peerAddress, View(request["X-Forwarded-For"]),
                                           View(request[http::field::forwarded]));
    }
    const bool hasBody = !_parser->is_done();
    if (request.method() == http::verb::get && !hasBody) {
        // The list pages players ask for most, again and again.
        if (auto remembered = _worker.Handler().Remembered(View(request.target()), _requestStart)) {
            Send(std::move(*remembered), request.keep_alive() && !_worker.IsStopping());
            return;
        }
    }
    const bool forwarded = request.find("X-Forwarded-For") != request.end() ||
                           request.find(http::field::forwarded) != request.end();
    auto screened = _worker.Handler().Screen(
        VerbOf(request.method()), View(request.target()), _client, forwarded,
        {View(request[http::field::accept_encoding]), View(request[http::field::if_none_match])});
    if (auto* refusal = std::get_if<Outcome>(&screened)) {
        // The body of a refused request is never read: the connection closes after the answer.
        Send(std::move(*refusal), request.keep_alive() && !hasBody && !_worker.IsStopping());
        return;
    }
    auto& passed = std::get<RequestHandler::Screened>(screened);
    if (!hasBody) {
        Dispatch(std::move(passed), {});
        return;
    }
    // Reserve room for the body before reading it; chunked bodies may grow to the limit.
    const auto length = _parser->content_length();
    const std::size_t need =
        length ? static_cast<std::size_t>(*length) : context.settings.maxBodyBytes;
    // Added first and checked after, so two loops cannot both take the same free room. fetch_add
    // returns the sum before: with a limit of 100 and 80 held, a body of 30 makes 110, is taken
    // back and answered busy.
    const std::size_t held = context.bodyMemory.fetch_add(need, std::memory_order_relaxed);
    _bodyMemory = need;
    if (held + need > context.settings.maxBodyMemory) {
        ReleaseBodyMemory();
        Send(RequestHandler::Busy(passed.method), false);
        return;
    }
    ReadBody(std::move(passed));
}

void HttpSession::ReadBody(RequestHandler::Screened screened) {
    // readBody is copied into the write handler below, so what it carries is shared and then moved
    // out once, when the body is in.
    auto shared = std::make_shared<RequestHandler::Screened>(std::move(screened));
    auto readBody = [self = shared_from_this(), shared] {
        http::async_read(self->_socket, self->_buffer, *self->_parser,
                         [self, shared](beast::error_code error, std::size_t) {
                             self->OnRequest(error, std::move(*shared));
                         });
    };
    const auto& request = _parser->get();
    const auto expect = request.find(http::field::expect);
    if (expect != request.end() && beast::iequals(expect->value(), "100-continue")) {
        // Such a client holds its body back until it is told to go on, so reading starts only
        // after this interim answer is written.
        boost::asio::async_write(
            _socket, boost::asio::buffer(kContinue.data(), kContinue.size()),
            [self = shared_from_this(), readBody](beast::error_code error, std::size_t) {
                if (error) {
                    self->Close();
                    return;
                }
                readBody();
            });
        return;
    }
    readBody();
}

void HttpSession::RefuseUnreadable(beast::error_code error) {
    // Nobody is left to answer, or nothing was asked: the deadline closed the socket, the client
    // ended the connection between requests, or no byte of a request came.
    if (_timedOut || error == http::error::end_of_stream || !_parser->got_some()) {
        Close();
        return;
    }
    // Both limits are tested before the category, because they belong to it too and would
    // otherwise be answered 400.
    if (error == http::error::header_limit) {
        Send(Outcome::Text(ServiceMethod::Unknown, 431, "Request headers too large"), false);
    } else if (error == http::error::body_limit) {
        Send(Outcome::Text(ServiceMethod::Unknown, 413, "Request body too large"), false);
    } else if (error.category() == http::make_error_code(http::error::bad_target).category()) {
        // bad_target above only names the category: any other HTTP parse error ends here as well,
        // while a socket error such as a reset closes without an answer.
        Send(Outcome::Text(ServiceMethod::Unknown, 400, "Malformed request"), false);
    } else {
        Close();
    }
}

void HttpSession::OnRequest(beast::error_code error, RequestHandler::Screened screened) {
    if (error) {
        RefuseUnreadable(error);
        return;
    }
    Dispatch(std::move(screened), std::move(_parser->get().body()));
}

// Answer either returns an outcome at once or calls back later from a store thread. For the second
// case a timer with the same deadline answers busy if the store does not. Whichever reaches
// OnStoreAnswer first wins, and the request number tells a late answer from that of a newer
// request.
void HttpSession::Dispatch(RequestHandler::Screened screened, std::string body) {
    ServiceContext& context = _worker.Context();
    const ServiceMethod method = screened.method;
    const unsigned long long number = ++_requestNumber;
    _keepAliveAfterStore = _parser->get().keep_alive() && !_worker.IsStopping();
    const auto deadline = std::chrono::steady_clock::now() + context.settings.storeTimeout;
    auto executor = _socket.get_executor();
    auto now = _worker.Handler().Answer(
        std::move(screened), std::move(body), deadline,
        [self = shared_from_this(), executor, number](Outcome outcome) mutable {
            // From a store thread: the answer is taken up on the connection's own loop, which
            // also gets the last reference to the session.
            boost::asio::post(
                executor, [self = std::move(self), number, outcome = std::move(outcome)]() mutable {
                    self->OnStoreAnswer(number, std::move(outcome));
                });
        });
    if (now) {
        Send(std::move(*now), _keepAliveAfterStore);
        return;
    }
    // Set in time even when the store is quick: its answer is posted to this loop, which is still
    // busy with this method. Until it is cleared, OnTimer does not close the connection.
    _awaitingStore = true;
    _storeTimer.expires_at(deadline);
    _storeTimer.async_wait([self = shared_from_this(), number, method](beast::error_code waited) {
        if (!waited) {
            self->OnStoreAnswer(number, RequestHandler::Busy(method));
        }
    });
}

// The store and its timer both end here. If request 7 timed out and request 8 is now waiting, the
// late answer to 7 fails the number check; if nothing is waiting, the flag stops it.
void HttpSession::OnStoreAnswer(unsigned long long request, Outcome outcome) {
    if (request != _requestNumber || !_awaitingStore) {
        // The bound passed and the request was answered 503 already.
        return;
    }
    _awaitingStore = false;
    _storeTimer.cancel();
    Send(std::move(outcome), _keepAliveAfterStore && !_worker.IsStopping());
}

// All answers pass through here, refusals included, so each is recorded and logged once. The write
// gets a deadline of its own, which drops a client that does not take its answer.
void HttpSession::Send(Outcome outcome, bool keepAlive) {
    ServiceContext& context = _worker.Context();
    ReleaseBodyMemory();
    const auto now = Clock::now();
    const auto duration = now - _requestStart;
    context.metrics.Record(outcome.method, outcome.status, duration);
    context.log.Request(_client, _verb, _path, outcome.status, duration);

    AnswerHead head;
    if (outcome.ready) {
        head = outcome.ready->Head();
    } else {
        head.status = outcome.status;
        head.contentType = outcome.contentType;
        head.cacheControl = outcome.cacheControl;
        head.allow = outcome.allow;
        head.retryAfter = outcome.retryAfter;
        head.contentLength = outcome.body.size();
        head.contentEncoding = outcome.contentEncoding;
        head.etag = outcome.etag;
        head.vary = outcome.vary;
    }
    head.corsOrigin = _corsOrigin;
    head.keepAlive = keepAlive;
    SetDeadline(now + context.settings.requestTimeout);
    auto written = [self = shared_from_this(), keepAlive](beast::error_code error, std::size_t) {
        self->OnWritten(error, keepAlive);
    };
    // The origin and keep-alive were just set for this request. If either differs from the kept
    // head, the kept bytes do not fit, and a new head is written before the same body.
    if (outcome.ready && head == outcome.ready->Head()) {
        // A cached page as it was kept: one buffer, one write.
        _ready = std::move(outcome.ready);
        const std::string_view bytes = _ready->Bytes();
        boost::asio::async_write(_socket, boost::asio::buffer(bytes.data(), bytes.size()),
                                 std::move(written));
        return;
    }
    // Head and body are members because async_write only refers to their bytes, which have to last
    // until OnWritten.
    _body = outcome.ready ? std::string(outcome.ready->Body()) : std::move(outcome.body);
    _head.clear();
    head.AppendTo(_head);
    const std::array buffers{boost::asio::buffer(_head), boost::asio::buffer(_body)};
    boost::asio::async_write(_socket, buffers, std::move(written));
}

void HttpSession::OnWritten(beast::error_code error, bool keepAlive) {
    // The write is over, so the page is let go here and not held through the next idle wait.
    _ready.reset();
    // Asked again because the worker may have begun to stop while the answer was being written.
    if (error || !keepAlive || _worker.IsStopping()) {
        Close();
        return;
    }
    ReadRequest();
}

void HttpSession::Close() {
    // Keeps a second linger from starting, also after CloseIfIdle has closed the socket.
    if (_closing) {
        return;
    }
    _closing = true;
    // Stop sending, then read what the client still sends until it closes its side (or a
    // moment passes): closing a socket with unread data would reset the connection and could
    // destroy the answer before the client has read it.
    beast::error_code ignored;
    _socket.shutdown(boost::asio::ip::tcp::socket::shutdown_send, ignored);
    // Discard never moves this deadline, so a client that keeps sending is cut off when OnTimer
    // closes the socket.
    SetDeadline(Clock::now() + kLingerTime);
    Discard();
}

// Throws away what it reads and goes on until an error, which the end of the client's stream
// counts as. No new read is started then, so the handler's reference to the session goes with it.
void HttpSession::Discard() {
    _socket.async_read_some(boost::asio::buffer(_discard),
                            [self = shared_from_this()](beast::error_code error, std::size_t) {
                                if (error) {
                                    beast::error_code ignored;
                                    self->_socket.close(ignored);
                                    return;
                                }
                                self->Discard();
                            });
}

}  // namespace server
