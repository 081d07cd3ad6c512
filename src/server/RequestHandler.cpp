#include "server/RequestHandler.h"

#include "server/ProtocolFields.h"

namespace server {
namespace {

struct Route {
    ServiceMethod method;
    HttpVerb verb;
};

// The method of an address, by its segments; nothing when no address matches.
std::optional<Route> FindRoute(const std::vector<std::string>& s) {
    const std::size_t n = s.size();
    if (n == 1 && s[0] == "newUser") {
        return Route{ServiceMethod::CreateNewInternalUser, HttpVerb::Get};
    }
    if (n == 1 && s[0] == "ping") {
        return Route{ServiceMethod::Ping, HttpVerb::Get};
    }
    if (n == 1 && s[0] == "config") {
        return Route{ServiceMethod::Config, HttpVerb::Get};
    }
    if (n == 1 && s[0] == "metrics") {
        return Route{ServiceMethod::Metrics, HttpVerb::Get};
    }
    if (n == 0 || s[0] != "level") {
        return std::nullopt;
    }
    if (n == 1) {
        return Route{ServiceMethod::PostLevel, HttpVerb::Post};
    }
    if (n == 2 && s[1] == "rate") {
        return Route{ServiceMethod::RateLevel, HttpVerb::Post};
    }
    if (n == 2 && s[1] == "solution") {
        return Route{ServiceMethod::PublishSolution, HttpVerb::Post};
    }
    if (n == 3 && s[1] == "get") {
        return Route{ServiceMethod::DownloadLevel, HttpVerb::Get};
    }
    if (n == 3 && s[1] == "search") {
        return Route{ServiceMethod::SearchLevel, HttpVerb::Get};
    }
    if (n == 5) {
        if (s[1] == "recent") {
            return Route{ServiceMethod::GetRecentLevels, HttpVerb::Get};
        }
        if (s[1] == "top") {
            return Route{ServiceMethod::GetTopLevels, HttpVerb::Get};
        }
        if (s[1] == "user") {
            return Route{ServiceMethod::GetUserLevels, HttpVerb::Get};
        }
        if (s[1] == "my") {
            return Route{ServiceMethod::GetMyChallengeLevels, HttpVerb::Get};
        }
    }
    return std::nullopt;
}

// The methods that add to the store; each client address may call them only so often.
bool IsWrite(ServiceMethod method) {
    return method == ServiceMethod::CreateNewInternalUser || method == ServiceMethod::PostLevel ||
           method == ServiceMethod::RateLevel || method == ServiceMethod::PublishSolution;
}

}  // namespace

RequestHandler::RequestHandler(ServiceContext& context, LevelStore& store)
    : _context(context), _store(store), _protocol(store, context.settings) {}

bool RequestHandler::IsServedClient(const RequestTarget& target) const {
    const std::string* edition = target.Parameter("p");
    const std::string* version = target.Parameter("v");
    if (edition == nullptr || version == nullptr || *edition != _context.settings.editionTag) {
        return false;
    }
    const auto number = ParseInteger(*version, 0, 999999999);
    return number && *number >= _context.settings.minClientVersion;
}

RequestHandler::Outcome RequestHandler::Handle(const ServiceRequest& request) {
    const auto target = RequestTarget::Parse(request.target);
    if (!target) {
        return {ServiceMethod::Unknown, ServiceAnswer::Refusal(400, "Malformed address")};
    }
    const auto route = FindRoute(target->segments);
    if (!route) {
        return {ServiceMethod::Unknown, ServiceAnswer::Refusal(404, "Unknown address")};
    }
    if (route->verb != request.verb) {
        return {route->method, ServiceAnswer::Refusal(405, "Method not allowed here")};
    }
    try {
        return {route->method, Dispatch(route->method, *target, request)};
    } catch (const StoreError& error) {
        _context.log.Error(std::string(NameOf(route->method)) + ": " + error.what());
        return {route->method,
                ServiceAnswer::Refusal(503, "The level service is busy, please try again later")};
    } catch (const std::exception& error) {
        _context.log.Error(std::string(NameOf(route->method)) + ": " + error.what());
        return {route->method, ServiceAnswer::Refusal(500, "Internal error")};
    }
}

ServiceAnswer RequestHandler::Dispatch(ServiceMethod method, const RequestTarget& target,
                                       const ServiceRequest& request) {
    if (method == ServiceMethod::Config) {
        return {200, _context.remoteConfig.Document(), false, "application/json"};
    }
    if (method == ServiceMethod::Metrics) {
        return {200, _context.metrics.Render(_store.CountLevels(), _store.CountPlayers()), false,
                "text/plain; version=0.0.4"};
    }
    if (!IsServedClient(target)) {
        return ServiceAnswer::Success("WRONG_CLIENT_VERSION");
    }
    if (_context.remoteConfig.ServerStatus() == RemoteConfig::STATUS_UNDER_MAINTENANCE) {
        // No body: the client then shows its own maintenance message.
        return ServiceAnswer::Refusal(503, "");
    }
    if (IsWrite(method) && !_context.writeLimiter.Allow(std::string(request.clientAddress))) {
        return ServiceAnswer::Refusal(429, "Too many requests, please wait a moment");
    }
    std::optional<FormData> form;
    if (request.verb == HttpVerb::Post) {
        form = FormData::Parse(request.body);
        if (!form) {
            return ServiceAnswer::Refusal(400, "Malformed form");
        }
    }
    const std::vector<std::string>& segments = target.segments;
    switch (method) {
        case ServiceMethod::CreateNewInternalUser:
            return _protocol.CreateNewInternalUser();
        case ServiceMethod::GetRecentLevels:
        case ServiceMethod::GetTopLevels:
        case ServiceMethod::GetUserLevels:
        case ServiceMethod::GetMyChallengeLevels:
            return _protocol.GetList(method, segments);
        case ServiceMethod::DownloadLevel:
            return _protocol.DownloadLevel(segments[2]);
        case ServiceMethod::SearchLevel:
            return _protocol.SearchLevel(segments[2]);
        case ServiceMethod::PostLevel:
            return _protocol.PostLevel(*form);
        case ServiceMethod::RateLevel:
            return _protocol.RateLevel(*form);
        case ServiceMethod::PublishSolution:
            return _protocol.PublishSolution(*form);
        case ServiceMethod::Ping:
            return ServiceAnswer::Success("pong");
        default:
            break;
    }
    return ServiceAnswer::Refusal(404, "Unknown address");
}

}  // namespace server
