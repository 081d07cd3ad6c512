#pragma once

#include <array>
#include <string_view>

namespace server {

// What a request asked for: the client's methods under their own names, then the service's
// own addresses, then anything that matched no address.
enum class ServiceMethod {
    CreateNewInternalUser,
    GetRecentLevels,
    GetTopLevels,
    GetUserLevels,
    GetMyChallengeLevels,
    DownloadLevel,
    SearchLevel,
    PostLevel,
    RateLevel,
    PublishSolution,
    Ping,
    Ready,
    Config,
    Metrics,
    // A file of the browser edition (--web-root).
    WebFile,
    Unknown,
};

inline constexpr std::size_t SERVICE_METHOD_COUNT =
    static_cast<std::size_t>(ServiceMethod::Unknown) + 1;

inline constexpr std::array<std::string_view, SERVICE_METHOD_COUNT> SERVICE_METHOD_NAMES = {
    "CreateNewInternalUser",
    "GetRecentLevels",
    "GetTopLevels",
    "GetUserLevels",
    "GetMyChallengeLevels",
    "DownloadLevel",
    "SearchLevel",
    "PostLevel",
    "RateLevel",
    "PublishSolution",
    "Ping",
    "Ready",
    "Config",
    "Metrics",
    "WebFile",
    "Unknown",
};

inline std::string_view NameOf(ServiceMethod method) {
    return SERVICE_METHOD_NAMES[static_cast<std::size_t>(method)];
}

}  // namespace server
