#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Subscription.h"
#include "network/ServerEventArgs.h"
#include "network/ServerMethodEnum.h"

class NetworkManager;

// What one request's outcome is handed to: exactly one of the three runs. A handler left empty
// lets that outcome pass unhandled.
struct ServerAnswerHandlers {
    // The unscrambled answer.
    std::function<void(const std::string& value)> OnValue;
    // Ready to show: the service's own text, else a localisation key ("error_server_...").
    std::function<void(const std::string& message)> OnError;
    std::function<void()> OnTimeOut;
};

// The requests one owner (a page) has sent and waits for. Each outcome goes to the handlers given
// with its own request and to nothing else, whatever other requests of the same method run;
// once dropped, or once this is destroyed, nothing of them reaches the owner.
class ServerRequests {
public:
    // None: every request fails at once with "error_server_generic".
    explicit ServerRequests(NetworkManager* client);
    ~ServerRequests();
    ServerRequests(const ServerRequests&) = delete;
    ServerRequests& operator=(const ServerRequests&) = delete;

    // Sends a request by send (a call of one of the client's request methods) and hands its
    // outcome to handlers. An outcome that comes before send returns (no network, service
    // unavailable) is handed over at once too.
    void Await(ServerMethodEnum method, ServerAnswerHandlers handlers,
               const std::function<void(NetworkManager&)>& send);
    bool IsAwaiting() const { return !_awaited.empty(); }
    bool IsAwaiting(ServerMethodEnum method) const;
    // The method of the latest request still awaited.
    std::optional<ServerMethodEnum> LastAwaited() const;
    // Forgets the awaited requests of the method; their outcomes reach no one.
    void Drop(ServerMethodEnum method);
    void DropAll() { _awaited.clear(); }

private:
    struct Awaited {
        ServerRequestId Request;
        ServerMethodEnum Method;
        ServerAnswerHandlers Handlers;
    };
    // The handlers of the request, taken off the list; none when it is not awaited here.
    std::optional<ServerAnswerHandlers> Take(ServerRequestId request);

    NetworkManager* _client;
    std::vector<Awaited> _awaited;
    std::vector<engine::Subscription> _subscriptions;
};
