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

HttpSession::HttpSession(boost::asio::ip::tcp::socket socket, HttpWorker& worker, std::string peer,
                         bool exempt)
    : _worker(worker),
      _stream(std::move(socket)),
      _storeTimer(_stream.get_executor()),
      _peer(std::move(peer)),
      _limitKey(LimitKey(_peer)),
      _exempt(exempt) {
    beast::error_code error;
    const auto endpoint = _stream.socket().remote_endpoint(error);
    if (!error) {
        _peerAddress = endpoint.address();
    }
    _client = _peer;
    _worker.Register(this);
}

HttpSession::~HttpSession() {
    ReleaseBodyMemory();
    _worker.Context().connections.Release(_peer, _exempt);
    _worker.Unregister(this);
}

void HttpSession::Start() {
    if (_worker.IsStopping()) {
        Close();
        return;
    }
    ReadRequest();
}

bool HttpSession::CloseIfIdle() {
    if (_closing || !_waitingForRequest || !_parser || _parser->got_some() || _buffer.size() != 0) {
        return false;
    }
    // Nothing to linger for: close at once; the pending read then ends the session.
    _closing = true;
    beast::error_code ignored;
    _stream.socket().close(ignored);
    return true;
}

void HttpSession::ReleaseBodyMemory() {
    if (_bodyMemory != 0) {
        _worker.Context().bodyMemory.fetch_sub(_bodyMemory, std::memory_order_relaxed);
        _bodyMemory = 0;
    }
}

void HttpSession::ReadRequest() {
    const ServerSettings& settings = _worker.Context().settings;
    ReleaseBodyMemory();
    _parser.emplace();
    // The fields are held to their own limit once read (OnHeader).
    _parser->header_limit(
        static_cast<std::uint32_t>(settings.maxHeaderBytes + settings.maxTargetBytes));
    _parser->body_limit(settings.maxBodyBytes);
    _verb = "-";
    _path = "-";
    _client = _peer;
    _waitingForRequest = true;
    // One deadline for the whole request: an idle keep-alive connection and a client that
    // trickles its headers are both dropped when it passes.
    _stream.expires_after(settings.requestTimeout);
    http::async_read_header(_stream, _buffer, *_parser,
                            [self = shared_from_this()](beast::error_code error, std::size_t) {
                                self->OnHeader(error);
                            });
}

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
    _waitingForRequest = false;
    _requestStart = std::chrono::steady_clock::now();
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
    if (request.target().size() > context.settings.maxTargetBytes ||
        FieldBytes(request) > context.settings.maxHeaderBytes) {
        Send(Outcome::Text(ServiceMethod::Unknown, 431, "Request headers too large"), false);
        return;
    }
    if (!context.proxies.Empty()) {
        _client = context.proxies.ClientOf(_peerAddress, View(request["X-Forwarded-For"]),
                                           View(request[http::field::forwarded]));
    }
    const bool forwarded = request.find("X-Forwarded-For") != request.end() ||
                           request.find(http::field::forwarded) != request.end();
    auto screened = _worker.Handler().Screen(
        VerbOf(request.method()), View(request.target()), _client, forwarded,
        {View(request[http::field::accept_encoding]), View(request[http::field::if_none_match])});
    const bool hasBody = !_parser->is_done();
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
    auto shared = std::make_shared<RequestHandler::Screened>(std::move(screened));
    auto readBody = [self = shared_from_this(), shared] {
        http::async_read(self->_stream, self->_buffer, *self->_parser,
                         [self, shared](beast::error_code error, std::size_t) {
                             self->OnRequest(error, std::move(*shared));
                         });
    };
    const auto& request = _parser->get();
    const auto expect = request.find(http::field::expect);
    if (expect != request.end() && beast::iequals(expect->value(), "100-continue")) {
        boost::asio::async_write(
            _stream, boost::asio::buffer(kContinue.data(), kContinue.size()),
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
    if (error == http::error::end_of_stream || error == beast::error::timeout ||
        !_parser->got_some()) {
        Close();
        return;
    }
    if (error == http::error::header_limit) {
        Send(Outcome::Text(ServiceMethod::Unknown, 431, "Request headers too large"), false);
    } else if (error == http::error::body_limit) {
        Send(Outcome::Text(ServiceMethod::Unknown, 413, "Request body too large"), false);
    } else if (error.category() == http::make_error_code(http::error::bad_target).category()) {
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

void HttpSession::Dispatch(RequestHandler::Screened screened, std::string body) {
    ServiceContext& context = _worker.Context();
    const ServiceMethod method = screened.method;
    const unsigned long long number = ++_requestNumber;
    _keepAliveAfterStore = _parser->get().keep_alive() && !_worker.IsStopping();
    const auto deadline = std::chrono::steady_clock::now() + context.settings.storeTimeout;
    auto executor = _stream.get_executor();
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
    _awaitingStore = true;
    _storeTimer.expires_at(deadline);
    _storeTimer.async_wait([self = shared_from_this(), number, method](beast::error_code waited) {
        if (!waited) {
            self->OnStoreAnswer(number, RequestHandler::Busy(method));
        }
    });
}

void HttpSession::OnStoreAnswer(unsigned long long request, Outcome outcome) {
    if (request != _requestNumber || !_awaitingStore) {
        // The bound passed and the request was answered 503 already.
        return;
    }
    _awaitingStore = false;
    _storeTimer.cancel();
    Send(std::move(outcome), _keepAliveAfterStore && !_worker.IsStopping());
}

void HttpSession::Send(Outcome outcome, bool keepAlive) {
    ServiceContext& context = _worker.Context();
    ReleaseBodyMemory();
    const auto duration = std::chrono::steady_clock::now() - _requestStart;
    context.metrics.Record(outcome.method, outcome.status, duration);
    context.log.Request(_client, _verb, _path, outcome.status, duration);

    _response = {};
    _response.version(11);
    _response.result(outcome.status);
    _response.set(http::field::content_type,
                  beast::string_view(outcome.contentType.data(), outcome.contentType.size()));
    _response.set(http::field::cache_control,
                  beast::string_view(outcome.cacheControl.data(), outcome.cacheControl.size()));
    std::string vary(outcome.vary);
    if (!_corsOrigin.empty()) {
        _response.set(http::field::access_control_allow_origin, _corsOrigin);
        vary += vary.empty() ? "Origin" : ", Origin";
    }
    if (!vary.empty()) {
        _response.set(http::field::vary, vary);
    }
    if (!outcome.etag.empty()) {
        _response.set(http::field::etag,
                      beast::string_view(outcome.etag.data(), outcome.etag.size()));
    }
    if (!outcome.contentEncoding.empty()) {
        _response.set(
            http::field::content_encoding,
            beast::string_view(outcome.contentEncoding.data(), outcome.contentEncoding.size()));
    }
    if (!outcome.allow.empty()) {
        _response.set(http::field::allow,
                      beast::string_view(outcome.allow.data(), outcome.allow.size()));
    }
    if (outcome.retryAfter != 0) {
        _response.set(http::field::retry_after, std::to_string(outcome.retryAfter));
    }
    _response.body() = std::move(outcome.body);
    _response.keep_alive(keepAlive);
    // A 304 has no body, and no length of one.
    if (outcome.status != 304) {
        _response.prepare_payload();
    }
    _stream.expires_after(context.settings.requestTimeout);
    http::async_write(_stream, _response,
                      [self = shared_from_this(), keepAlive](beast::error_code error, std::size_t) {
                          self->OnWritten(error, keepAlive);
                      });
}

void HttpSession::OnWritten(beast::error_code error, bool keepAlive) {
    if (error || !keepAlive || _worker.IsStopping()) {
        Close();
        return;
    }
    ReadRequest();
}

void HttpSession::Close() {
    if (_closing) {
        return;
    }
    _closing = true;
    // Stop sending, then read what the client still sends until it closes its side (or a
    // moment passes): closing a socket with unread data would reset the connection and could
    // destroy the answer before the client has read it.
    beast::error_code ignored;
    _stream.socket().shutdown(boost::asio::ip::tcp::socket::shutdown_send, ignored);
    _stream.expires_after(kLingerTime);
    Discard();
}

void HttpSession::Discard() {
    _stream.async_read_some(boost::asio::buffer(_discard),
                            [self = shared_from_this()](beast::error_code error, std::size_t) {
                                if (error) {
                                    self->_stream.close();
                                    return;
                                }
                                self->Discard();
                            });
}

}  // namespace server
