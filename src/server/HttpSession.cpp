#include "server/HttpSession.h"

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

HttpSession::HttpSession(boost::asio::ip::tcp::socket socket, HttpWorker& worker)
    : _worker(worker), _stream(std::move(socket)) {
    beast::error_code error;
    const auto endpoint = _stream.socket().remote_endpoint(error);
    _clientAddress = error ? "unknown" : endpoint.address().to_string();
    _worker.Register(this);
}

HttpSession::~HttpSession() {
    _worker.Unregister(this);
}

void HttpSession::Start() {
    if (_worker.IsStopping()) {
        Close();
        return;
    }
    ReadRequest();
}

void HttpSession::CloseIfIdle() {
    if (_waitingForRequest && _parser && !_parser->got_some() && _buffer.size() == 0) {
        // Nothing to linger for: close at once; the pending read then ends the session.
        _closing = true;
        beast::error_code ignored;
        _stream.socket().close(ignored);
    }
}

void HttpSession::ReadRequest() {
    const ServerSettings& settings = _worker.Context().settings;
    _parser.emplace();
    _parser->header_limit(static_cast<std::uint32_t>(settings.maxHeaderBytes));
    _parser->body_limit(settings.maxBodyBytes);
    _verb = "-";
    _path = "-";
    _waitingForRequest = true;
    // One deadline for the whole request: an idle keep-alive connection and a client that
    // trickles its headers are both dropped when it passes.
    _stream.expires_after(settings.requestTimeout);
    http::async_read_header(_stream, _buffer, *_parser,
                            [self = shared_from_this()](beast::error_code error, std::size_t) {
                                self->OnHeader(error);
                            });
}

void HttpSession::OnHeader(beast::error_code error) {
    _waitingForRequest = false;
    _requestStart = std::chrono::steady_clock::now();
    if (error) {
        RefuseUnreadable(error);
        return;
    }
    const auto& request = _parser->get();
    _verb = std::string(request.method_string());
    _path = std::string(RequestTarget::PathOf(View(request.target())));
    auto readBody = [self = shared_from_this()] {
        http::async_read(self->_stream, self->_buffer, *self->_parser,
                         [self](beast::error_code error, std::size_t) { self->OnRequest(error); });
    };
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
        Send(ServiceMethod::Unknown, 431, "Request headers too large", "text/plain", false);
    } else if (error == http::error::body_limit) {
        Send(ServiceMethod::Unknown, 413, "Request body too large", "text/plain", false);
    } else if (error.category() == http::make_error_code(http::error::bad_target).category()) {
        Send(ServiceMethod::Unknown, 400, "Malformed request", "text/plain", false);
    } else {
        Close();
    }
}

void HttpSession::OnRequest(beast::error_code error) {
    if (error) {
        RefuseUnreadable(error);
        return;
    }
    const auto& request = _parser->get();
    const ServiceRequest serviceRequest{VerbOf(request.method()), View(request.target()),
                                        request.body(), _clientAddress};
    RequestHandler::Outcome outcome = _worker.Handler().Handle(serviceRequest);
    ServiceAnswer& answer = outcome.answer;
    std::string body = answer.scrambled ? _worker.Context().scrambler.Scramble(answer.body)
                                        : std::move(answer.body);
    Send(outcome.method, answer.status, std::move(body), answer.contentType,
         request.keep_alive() && !_worker.IsStopping());
}

void HttpSession::Send(ServiceMethod method, unsigned status, std::string body,
                       std::string_view contentType, bool keepAlive) {
    ServiceContext& context = _worker.Context();
    const auto duration = std::chrono::steady_clock::now() - _requestStart;
    context.metrics.Record(method, status, duration);
    context.log.Request(_verb, _path, status, duration);

    _response = {};
    _response.version(11);
    _response.result(status);
    _response.set(http::field::content_type,
                  beast::string_view(contentType.data(), contentType.size()));
    _response.set(http::field::cache_control, "no-store");
    if (status == 405) {
        _response.set(http::field::allow, "GET, POST");
    }
    _response.body() = std::move(body);
    _response.keep_alive(keepAlive);
    _response.prepare_payload();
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
