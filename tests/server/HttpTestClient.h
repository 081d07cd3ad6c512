#pragma once

#include <string>
#include <utility>
#include <vector>

namespace server::test {

struct HttpReply {
    unsigned status = 0;
    std::string body;
    // The status line and header fields (Raw only).
    std::string head;
};

// A blocking HTTP client for the tests: one connection per request, or raw bytes for requests
// no well-behaved client would send.
class HttpTestClient {
public:
    // from: the local address to connect from (any 127.x.y.z is this machine too).
    explicit HttpTestClient(unsigned short port, std::string from = "")
        : _port(port), _from(std::move(from)) {}

    HttpReply Get(const std::string& target) const;
    HttpReply Post(const std::string& target,
                   const std::vector<std::pair<std::string, std::string>>& form) const;
    HttpReply PostBody(const std::string& target, const std::string& body) const;
    // Sends the bytes as they are and reads the answer until the server closes; status 0 when
    // the server closed without answering.
    HttpReply Raw(const std::string& bytes) const;

    static std::string UrlEncode(const std::string& text);

private:
    unsigned short _port;
    std::string _from;
};

}  // namespace server::test
