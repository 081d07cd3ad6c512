/*
 * Gives the enumerations of the online client their text for logs and events, falling back to the
 * number for a value without a name.
 */
#include <array>

#include "network/ServerMethodEnum.h"
#include "network/ServerStatusEnum.h"

std::string ServerMethodName(ServerMethodEnum method) {
    // Indexed by the enumerator's value, so the order must match ServerMethodEnum: SearchLevel is
    // 6 and finds the seventh entry. A new method needs its name at the same position and a larger
    // array size.
    static constexpr std::array<const char*, 11> kNames = {"CreateNewInternalUser",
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
    // A negative value becomes a huge index in this conversion, so the single upper bound test
    // below rejects it too.
    const auto index = static_cast<std::size_t>(method);
    return index < kNames.size() ? kNames[index] : std::to_string(static_cast<int>(method));
}

std::string ServerStatusName(ServerStatusEnum status) {
    // There is no default case, so compilers that check switches over enumerations can report an
    // enumerator left out; values outside the enumeration fall through to the number.
    switch (status) {
        case ServerStatusEnum::Unavailable:
            return "Unavailable";
        case ServerStatusEnum::Available:
            return "Available";
        case ServerStatusEnum::UnderMaintenance:
            return "UnderMaintenance";
    }
    return std::to_string(static_cast<int>(status));
}
