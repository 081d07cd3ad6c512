#pragma once

#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include "server/ServiceMethod.h"

namespace server {

class HttpWorker;

// One client connection: reads requests one at a time within the request time limit and the
// header and body size limits, answers each, and keeps the connection open between requests
// until the client closes it, the idle time runs out, or the service stops.
class HttpSession : public std::enable_shared_from_this<HttpSession> {
public:
    HttpSession(boost::asio::ip::tcp::socket socket, HttpWorker& worker);
    ~HttpSession();

    void Start();
    // Closes the connection when it waits for a request that has not begun.
    void CloseIfIdle();

private:
    using Parser = boost::beast::http::request_parser<boost::beast::http::string_body>;

    void ReadRequest();
    void OnHeader(boost::beast::error_code error);
    void OnRequest(boost::beast::error_code error);
    // Answers a request that could not be read whole, then closes.
    void RefuseUnreadable(boost::beast::error_code error);
    void Send(ServiceMethod method, unsigned status, std::string body, std::string_view contentType,
              bool keepAlive);
    void OnWritten(boost::beast::error_code error, bool keepAlive);
    // Ends the connection gracefully; safe to call more than once.
    void Close();
    void Discard();

    HttpWorker& _worker;
    boost::beast::tcp_stream _stream;
    boost::beast::flat_buffer _buffer;
    std::optional<Parser> _parser;
    boost::beast::http::response<boost::beast::http::string_body> _response;
    std::string _clientAddress;
    std::string _verb;
    std::string _path;
    std::chrono::steady_clock::time_point _requestStart;
    bool _waitingForRequest = false;
    bool _closing = false;
    std::array<char, 4096> _discard;
};

}  // namespace server
