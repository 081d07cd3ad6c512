/*
 * Routes the client's outcome events to the handlers given with the matching request. The
 * constructor subscribes to the three events; Await lists the handlers under the coming request
 * number and then sends, and Take removes the entry when an outcome with that number arrives. An
 * entry is gone once its outcome is delivered or it is dropped.
 */
#include "network/ServerRequests.h"

#include <algorithm>

#include "model/DebugHelper.h"
#include "network/NetworkManager.h"

ServerRequests::ServerRequests(NetworkManager* client) : _client(client) {
    if (_client == nullptr)
        return;
    _subscriptions.push_back(_client->ServerReturnedValueEvent.Subscribe(
        [this](NetworkManager&, const ServerReturnedValueEventArgs& args) {
            // The events also carry outcomes of requests sent by others; Take finds no entry for
            // those and they pass by.
            if (auto handlers = Take(args.Request); handlers && handlers->OnValue)
                handlers->OnValue(args.ReturnedValue);
        }));
    _subscriptions.push_back(_client->ServerReturnedErrorEvent.Subscribe(
        [this](NetworkManager&, const ServerReturnedErrorEventArgs& args) {
            if (auto handlers = Take(args.Request); handlers && handlers->OnError)
                handlers->OnError(args.ErrorMessage);
        }));
    _subscriptions.push_back(_client->ServerTimedOutEvent.Subscribe(
        [this](NetworkManager&, const ServerTimedOutEventArgs& args) {
            if (auto handlers = Take(args.Request); handlers && handlers->OnTimeOut)
                handlers->OnTimeOut();
        }));
}

ServerRequests::~ServerRequests() = default;

void ServerRequests::Await(ServerMethodEnum method, ServerAnswerHandlers handlers,
                           const std::function<void(NetworkManager&)>& send) {
    if (_client == nullptr) {
        DebugHelper::LogError(ServerMethodName(method) + " not sent: no online client");
        if (handlers.OnError)
            handlers.OnError("error_server_generic");
        return;
    }
    // The number is read ahead and listed before sending, because an outcome raised inside send
    // must already find its handlers. If the next number is 7 and is still 7 afterwards, nothing
    // was sent.
    const ServerRequestId request = _client->NextRequestId();
    _awaited.push_back({request, method, std::move(handlers)});
    send(*_client);
    if (_client->NextRequestId() == request) {
        // A send that sent nothing would hand the next request's outcome to these handlers.
        DebugHelper::LogError(ServerMethodName(method) + " was awaited but not sent");
        Take(request);
    }
}

bool ServerRequests::IsAwaiting(ServerMethodEnum method) const {
    return std::any_of(_awaited.begin(), _awaited.end(),
                       [method](const Awaited& awaited) { return awaited.Method == method; });
}

std::optional<ServerMethodEnum> ServerRequests::LastAwaited() const {
    if (_awaited.empty())
        return std::nullopt;
    return _awaited.back().Method;
}

void ServerRequests::Drop(ServerMethodEnum method) {
    std::erase_if(_awaited, [method](const Awaited& awaited) { return awaited.Method == method; });
}

std::optional<ServerAnswerHandlers> ServerRequests::Take(ServerRequestId request) {
    if (request == 0)
        return std::nullopt;
    const auto found =
        std::find_if(_awaited.begin(), _awaited.end(),
                     [request](const Awaited& awaited) { return awaited.Request == request; });
    if (found == _awaited.end())
        return std::nullopt;
    // The handlers leave the list before they run, so one of them may call Await or Drop without
    // disturbing the entry being used.
    ServerAnswerHandlers handlers = std::move(found->Handlers);
    _awaited.erase(found);
    return handlers;
}
