#pragma once

#include <array>
#include <string_view>

// The facts of the level service's protocol that its client and the service both speak: the
// names of its methods (in the client's order of them) and the segments of their addresses.
namespace LevelServiceProtocol {

inline constexpr std::size_t NB_METHODS = 11;
inline constexpr std::array<std::string_view, NB_METHODS> METHOD_NAMES = {"CreateNewInternalUser",
                                                                          "GetRecentLevels",
                                                                          "GetTopLevels",
                                                                          "GetUserLevels",
                                                                          "GetMyChallengeLevels",
                                                                          "DownloadLevel",
                                                                          "SearchLevel",
                                                                          "PostLevel",
                                                                          "RateLevel",
                                                                          "PublishSolution",
                                                                          "Ping"};

// "newUser", "ping", "config"; every level method under "level": "level" (post), "level/rate",
// "level/solution", "level/get/N", "level/search/N", and the lists
// "level/<list>/<player or [numbers]>/<world>/<page>".
inline constexpr std::string_view NEW_USER = "newUser";
inline constexpr std::string_view PING = "ping";
inline constexpr std::string_view CONFIG = "config";
inline constexpr std::string_view LEVEL = "level";
inline constexpr std::string_view RATE = "rate";
inline constexpr std::string_view SOLUTION = "solution";
inline constexpr std::string_view GET = "get";
inline constexpr std::string_view SEARCH = "search";
inline constexpr std::string_view RECENT = "recent";
inline constexpr std::string_view TOP = "top";
inline constexpr std::string_view USER = "user";
inline constexpr std::string_view MY = "my";

}  // namespace LevelServiceProtocol
