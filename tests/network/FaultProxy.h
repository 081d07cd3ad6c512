#pragma once

#include <atomic>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// A loopback stand-in for the level service that passes each request on to it and relays the
// answer, or fails chosen requests the way a network or an overloaded service does.
class FaultProxy {
public:
    enum class Fault {
        // The connection closes without an answer.
        CloseConnection,
        // "503 Service Unavailable" from a proxy in front of the service.
        ServiceUnavailable,
        // The service gets the request and answers, but the answer never comes back: the
        // client's wait runs out.
        SwallowAnswer,
    };

    // target: the service's "http://127.0.0.1:PORT/"; none yet when the service must know the
    // proxy's address first (SetTarget).
    explicit FaultProxy(const std::string& target = "");
    ~FaultProxy();
    FaultProxy(const FaultProxy&) = delete;
    FaultProxy& operator=(const FaultProxy&) = delete;

    std::string Url() const;
    void SetTarget(const std::string& target);
    // The next request of the path ("level", "level/rate": no first "/", no query) meets the
    // fault; faults queue up in the order given.
    void FailNext(const std::string& path, Fault fault);
    // Requests of the path that reached the service.
    int NbForwarded(const std::string& path) const;

private:
    void Serve();
    void Handle(int client);

    int _listener = -1;
    unsigned short _port = 0;
    std::atomic<unsigned short> _targetPort{0};
    std::atomic<bool> _stopping{false};
    mutable std::mutex _mutex;
    std::deque<std::pair<std::string, Fault>> _faults;
    std::vector<std::string> _forwarded;
    // Connections whose answer was swallowed, held open until the proxy goes.
    std::vector<int> _held;
    std::thread _thread;
};
