/*
 * Runs a small HTTP/1.1 relay on a loopback port, served by one background thread that takes
 * connections one at a time. Each connection carries one request: it is read whole, matched by
 * path against the queued faults, and then dropped, refused, or passed to the target port and its
 * answer relayed. The test's thread queues faults and reads counts while the serving thread uses
 * them, so a mutex guards both lists. A target must be set before a request can be forwarded.
 */
#include "network/FaultProxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace {

int Listen(unsigned short& port) {
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    // The port stays zero, so the system picks a free one at bind; getsockname then reads back
    // which.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        listen(listener, 8) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("FaultProxy: no loopback listener");
    }
    port = ntohs(address.sin_port);
    return listener;
}

void SendAll(int socket, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of a SIGPIPE
        // that would end the test process. A send may take only part of the bytes, hence the loop.
        const ssize_t n = send(socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            return;
        }
        sent += static_cast<std::size_t>(n);
    }
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// One whole HTTP message from the socket: its head up to the blank line, and as many body bytes
// as its Content-Length says. Empty when the peer closes first.
std::string ReadMessage(int socket, std::string& head) {
    std::string data;
    char buffer[4096];
    std::size_t headEnd = std::string::npos;
    std::size_t length = 0;
    for (;;) {
        if (headEnd == std::string::npos &&
            (headEnd = data.find("\r\n\r\n")) != std::string::npos) {
            headEnd += 4;
            head = data.substr(0, headEnd);
            const std::string lower = Lower(head);
            // The match is 17 characters long, line break included; stoul skips the space after it
            // and stops at the line's end. Without the header the body counts as empty.
            const std::size_t at = lower.find("\r\ncontent-length:");
            length = at == std::string::npos ? 0 : std::stoul(lower.substr(at + 17));
        }
        if (headEnd != std::string::npos && data.size() >= headEnd + length) {
            return data.substr(0, headEnd + length);
        }
        const ssize_t n = recv(socket, buffer, sizeof buffer, 0);
        if (n <= 0) {
            return "";
        }
        data.append(buffer, static_cast<std::size_t>(n));
    }
}

}  // namespace

FaultProxy::FaultProxy(const std::string& target) {
    if (!target.empty()) {
        SetTarget(target);
    }
    _listener = Listen(_port);
    // Started last, since Serve reads the listener at once.
    _thread = std::thread([this] { Serve(); });
}

FaultProxy::~FaultProxy() {
    _stopping = true;
    // The join comes before the closes: the serving thread may still be using the listener or
    // adding to the held connections.
    _thread.join();
    for (const int held : _held) {
        close(held);
    }
    close(_listener);
}

std::string FaultProxy::Url() const {
    return "http://127.0.0.1:" + std::to_string(_port) + "/";
}

void FaultProxy::SetTarget(const std::string& target) {
    const std::size_t colon = target.rfind(':');
    _targetPort = static_cast<unsigned short>(std::stoi(target.substr(colon + 1)));
}

void FaultProxy::FailNext(const std::string& path, Fault fault) {
    const std::lock_guard lock(_mutex);
    _faults.emplace_back(path, fault);
}

int FaultProxy::NbForwarded(const std::string& path) const {
    const std::lock_guard lock(_mutex);
    return static_cast<int>(std::count(_forwarded.begin(), _forwarded.end(), path));
}

void FaultProxy::Serve() {
    while (!_stopping) {
        pollfd waiting{_listener, POLLIN, 0};
        // The 20 ms timeout lets an idle loop notice _stopping; a bare accept would block the
        // destructor's join.
        if (poll(&waiting, 1, 20) <= 0) {
            continue;
        }
        const int client = accept(_listener, nullptr, nullptr);
        if (client >= 0) {
            Handle(client);
        }
    }
}

void FaultProxy::Handle(int client) {
    std::string head;
    std::string request = ReadMessage(client, head);
    if (request.empty()) {
        close(client);
        return;
    }
    // "POST /level?t=... HTTP/1.1": the path without its first "/" and its query.
    const std::size_t pathStart = head.find(' ') + 2;
    // For "POST /level?t=1 HTTP/1.1" the space is at 4, so the path starts at 6 and ends before
    // the "?" at 11: "level".
    const std::string path =
        head.substr(pathStart, head.find_first_of(" ?", pathStart) - pathStart);
    std::optional<Fault> fault;
    {
        const std::lock_guard lock(_mutex);
        // The oldest fault for this path is used up by this request; those queued for other paths
        // stay.
        const auto it = std::find_if(_faults.begin(), _faults.end(),
                                     [&](const auto& entry) { return entry.first == path; });
        if (it != _faults.end()) {
            fault = it->second;
            _faults.erase(it);
        }
    }
    if (fault == Fault::CloseConnection) {
        close(client);
        return;
    }
    if (fault == Fault::ServiceUnavailable) {
        SendAll(
            client,
            "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        close(client);
        return;
    }
    // One request a connection, so that every request comes through here alone.
    const std::size_t keep = Lower(head).find("\r\nconnection:");
    if (keep == std::string::npos) {
        // The head ends in a blank line, so two bytes before its end is just after the last
        // header's line break.
        request.insert(head.size() - 2, "Connection: close\r\n");
    }
    const int service = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(_targetPort.load());
    std::string answer;
    if (service >= 0 &&
        connect(service, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        SendAll(service, request);
        std::string answerHead;
        answer = ReadMessage(service, answerHead);
        // Counted before the answer is relayed, so a client holding its answer already finds its
        // request in NbForwarded.
        const std::lock_guard lock(_mutex);
        _forwarded.push_back(path);
    }
    if (service >= 0) {
        close(service);
    }
    if (fault == Fault::SwallowAnswer) {
        _held.push_back(client);
        return;
    }
    // When the service can't be reached the answer is empty, and the client just sees the
    // connection close.
    SendAll(client, answer);
    close(client);
}
