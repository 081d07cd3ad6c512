#pragma once

#include <ctime>
#include <functional>

#include "engine/GameService.h"
#include "engine/PreferenceStore.h"
#include "userdata/IntegrityKeys.h"
#include "userdata/PlayerEnvironment.h"
#include "userdata/ProgressRequests.h"
#include "userdata/WorldCatalogue.h"

// What the progress store is given at start-up. The store and the catalogue are required; without
// requests nothing is sent to the level service, without a game service no name is taken from it.
struct UserDataServices {
    engine::PreferenceStore* Store = nullptr;
    WorldCatalogue* Worlds = nullptr;
    PlayerEnvironment* Environment = nullptr;
    ProgressRequests* Requests = nullptr;
    engine::GameService* GameService = nullptr;
    IntegrityKeys Keys;
    // Today's day of the year, 1 to 366; the local calendar unless a test sets its own.
    std::function<int()> TodayDayOfYear = LocalDayOfYear;
    // The wall clock; a test sets its own.
    std::function<std::time_t()> Now = [] { return std::time(nullptr); };

    static int LocalDayOfYear();
};
