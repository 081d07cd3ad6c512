#pragma once

#include <array>
#include <string>

#include "userdata/AchievementEnum.h"
#include "userdata/DevicePlatformEnum.h"

// The enumerator's name, for example "TerraVisitor".
std::string AchievementName(AchievementEnum achievement);

// The identifiers of the achievements on each platform's game service, indexed by AchievementEnum.
// They are settings: the defaults are the game's accounts; an empty identifier means the platform
// does not know the achievement.
struct AchievementIdentifiers {
    AchievementIdentifiers();

    std::array<std::string, NB_ACHIEVEMENTS> Android;
    std::array<std::string, NB_ACHIEVEMENTS> Apple;    // iPhone, iPad and macOS
    std::array<std::string, NB_ACHIEVEMENTS> Desktop;  // the local game service

    // The identifier on the platform's service; empty when the platform has none.
    const std::string& For(DevicePlatformEnum platform, AchievementEnum achievement) const;
};
