/*
 * Passes each request unchanged to the network manager given at construction; nothing is queued,
 * checked or returned here.
 */
#include "shell/ShellProgressRequests.h"

#include "network/NetworkManager.h"

void ShellProgressRequests::ClearLastReturnedValue() {
    _networkManager.ClearLastReturnedValue();
}

void ShellProgressRequests::RateLevel(const ChallengeLevel& level, float rating) {
    _networkManager.RateLevel(level, rating);
}

void ShellProgressRequests::DownloadLevel(const Level& level) {
    _networkManager.DownloadLevel(level);
}
