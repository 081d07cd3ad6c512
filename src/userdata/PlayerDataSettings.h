#pragma once

#include "engine/GameService.h"
#include "userdata/AchievementIdentifiers.h"
#include "userdata/IntegrityKeys.h"

// The settings of the player data, each with its default: the integrity keys of the stored
// progress, the achievement identifiers and how the local game service behaves.
struct PlayerDataSettings {
    IntegrityKeys Keys;
    AchievementIdentifiers Identifiers;
    engine::GameServiceSettings GameService;

    // The defaults, with these environment variables applied when set:
    //   QUOXLE_PREFERENCES_PRIVATE_KEY  the private key of the integrity digests
    //   QUOXLE_PREFERENCES_CHECK_KEYS   the five check keys, separated by commas
    //   QUOXLE_GAME_SERVICE_SIGN_IN     "fail" makes every sign-in fail
    //   QUOXLE_GAME_SERVICE_USER_NAME   the local user's name on the game service
    // A malformed value is logged and the default kept.
    static PlayerDataSettings FromEnvironment();
};
