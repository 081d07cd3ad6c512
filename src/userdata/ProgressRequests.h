#pragma once

#include "model/ChallengeLevel.h"
#include "model/Level.h"

// The level service requests that the progress store starts; answers come back through the online
// client's events.
class ProgressRequests {
public:
    virtual ~ProgressRequests() = default;

    virtual void ClearLastReturnedValue() = 0;
    virtual void RateLevel(const ChallengeLevel& level, float rating) = 0;
    virtual void DownloadLevel(const Level& level) = 0;
};
