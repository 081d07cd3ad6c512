#pragma once

#include <string>

#include "shell/ShellOptions.h"

// The developer options --level W-N and --challenge FILE (the game page on that level) and
// --world W (that world's level selection page), opened straight after start-up.
class DeveloperLevel {
public:
    // What keeps the options from opening their level, before anything starts (a campaign level
    // the game's resources lack, a level file that cannot be read); empty when nothing does.
    static std::string Problem(const ShellOptions& options);
    // Nothing when neither option is given; a level that cannot be found or read is logged and
    // the main menu stays.
    static void Open(const ShellOptions& options);
};
