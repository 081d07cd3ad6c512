/*
 * Sends the tests' requests over plain blocking sockets, a new connection for each. Get and the
 * form posts go through Exchange, where Beast writes the request and parses the answer; Raw sends
 * the caller's bytes untouched and takes the answer apart itself. Both paths open their socket in
 * Connect, which picks the local address, so one test can appear as several clients.
 */
#include "server/HttpTestClient.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

namespace server::test {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;

namespace {

// The bind must come between open and connect: it fixes the address the server sees as its peer.
// Port 0 leaves the choice of a free local port to the system.
void Connect(tcp::socket& socket, unsigned short port, const std::string& from) {
    socket.open(tcp::v4());
    if (!from.empty()) {
        socket.bind(tcp::endpoint(net::ip::make_address(from), 0));
    }
    socket.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
}

HttpReply Exchange(unsigned short port, const std::string& from,
                   http::request<http::string_body> request) {
    net::io_context io;
    beast::tcp_stream stream(io);
    Connect(stream.socket(), port, from);
    request.set(http::field::host, "127.0.0.1");
    request.keep_alive(false);
    // Derives Content-Length from the body, so the body must be complete by now.
    request.prepare_payload();
    http::write(stream, request);
    beast::flat_buffer buffer;
    http::response<http::string_body> response;
    http::read(stream, buffer, response);
    HttpReply reply;
    reply.status = response.result_int();
    reply.body = response.body();
    return reply;
}

}  // namespace

std::string HttpTestClient::UrlEncode(const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        // A plain char may be negative, which std::isalnum does not accept and which would index
        // kHex out of range. As a byte, 0xC3 gives "%C3"; a space becomes "%20", not "+".
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '-' || c == '_' || c == '.' || c == '~') {
            out.push_back(c);
        } else {
            out += '%';
            out.push_back(kHex[byte >> 4]);
            out.push_back(kHex[byte & 15]);
        }
    }
    return out;
}

HttpReply HttpTestClient::Get(const std::string& target) const {
    return Exchange(_port, _from, http::request<http::string_body>(http::verb::get, target, 11));
}

HttpReply HttpTestClient::Post(const std::string& target,
                               const std::vector<std::pair<std::string, std::string>>& form) const {
    std::string body;
    for (const auto& [name, value] : form) {
        body += (body.empty() ? "" : "&") + UrlEncode(name) + "=" + UrlEncode(value);
    }
    return PostBody(target, body);
}

HttpReply HttpTestClient::PostBody(const std::string& target, const std::string& body) const {
    http::request<http::string_body> request(http::verb::post, target, 11);
    request.set(http::field::content_type, "application/x-www-form-urlencoded");
    request.body() = body;
    return Exchange(_port, _from, std::move(request));
}

HttpReply HttpTestClient::Raw(const std::string& bytes) const {
    net::io_context io;
    tcp::socket socket(io);
    Connect(socket, _port, _from);
    beast::error_code error;
    net::write(socket, net::buffer(bytes), error);
    std::string received;
    char chunk[4096];
    for (;;) {
        // Ends on an error, the server's close included. A request that leaves the connection open
        // would block here, so callers send "Connection: close" or rely on the server to hang up.
        const std::size_t n = socket.read_some(net::buffer(chunk), error);
        if (error) {
            break;
        }
        received.append(chunk, n);
    }
    HttpReply reply;
    if (received.starts_with("HTTP/1.1 ")) {
        // "HTTP/1.1 " is nine characters long, so the three status digits start at index 9.
        reply.status = static_cast<unsigned>(std::stoi(received.substr(9, 3)));
        const std::size_t end = received.find("\r\n\r\n");
        reply.body = end == std::string::npos ? "" : received.substr(end + 4);
        // The head stops before the blank line, so its last field has no "\r\n" after it. Without
        // a blank line, end is npos and the whole answer is the head.
        reply.head = received.substr(0, end);
    }
    return reply;
}

}  // namespace server::test
