#pragma once

#include <filesystem>
#include <ostream>

#include "userdata/DevicePlatformEnum.h"

// "quoxle --achievements": lists the achievements the player's game service holds, read from the
// preference store in the data folder, without starting the game.
class AchievementsListCommand {
public:
    // Returns the process exit code.
    static int Run(const std::filesystem::path& dataFolder, DevicePlatformEnum platform,
                   std::ostream& out);
};
