#pragma once

#include <string>

// The methods of the level service. Their names are what the error and time-out events carry and
// what the logs show.
enum class ServerMethodEnum : int {
    CreateNewInternalUser = 0,
    GetRecentLevels = 1,
    GetTopLevels = 2,
    GetUserLevels = 3,
    GetMyChallengeLevels = 4,
    DownloadLevel = 5,
    SearchLevel = 6,
    PostLevel = 7,
    RateLevel = 8,
    PublishSolution = 9,
    Ping = 10
};

std::string ServerMethodName(ServerMethodEnum method);
