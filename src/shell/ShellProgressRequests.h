/*
 * Declares an adapter that lets progress code send its requests through a network manager.
 */
#pragma once

#include "userdata/ProgressRequests.h"

class NetworkManager;

// The progress store's requests, sent by the online client.
class ShellProgressRequests : public ProgressRequests {
public:
    explicit ShellProgressRequests(NetworkManager& networkManager)
        : _networkManager(networkManager) {}

    void ClearLastReturnedValue() override;
    void RateLevel(const ChallengeLevel& level, float rating) override;
    void DownloadLevel(const Level& level) override;

private:
    // Held by reference and not owned, so the manager must outlive this object.
    NetworkManager& _networkManager;
};
