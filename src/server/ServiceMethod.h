#pragma once

#include <array>
#include <string_view>

#include "model/LevelServiceProtocol.h"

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

// The client's methods first, under the protocol's names; then the service's own.
inline constexpr std::array<std::string_view, SERVICE_METHOD_COUNT> SERVICE_METHOD_NAMES = [] {
    std::array<std::string_view, SERVICE_METHOD_COUNT> names{};
    for (std::size_t i = 0; i < LevelServiceProtocol::NB_METHODS; ++i) {
        names[i] = LevelServiceProtocol::METHOD_NAMES[i];
    }
    names[static_cast<std::size_t>(ServiceMethod::Ready)] = "Ready";
    names[static_cast<std::size_t>(ServiceMethod::Config)] = "Config";
    names[static_cast<std::size_t>(ServiceMethod::Metrics)] = "Metrics";
    names[static_cast<std::size_t>(ServiceMethod::WebFile)] = "WebFile";
    names[static_cast<std::size_t>(ServiceMethod::Unknown)] = "Unknown";
    return names;
}();
static_assert(static_cast<std::size_t>(ServiceMethod::Ping) + 1 == LevelServiceProtocol::NB_METHODS,
              "the client's methods come first, in the protocol's order");

inline std::string_view NameOf(ServiceMethod method) {
    return SERVICE_METHOD_NAMES[static_cast<std::size_t>(method)];
}

}  // namespace server
