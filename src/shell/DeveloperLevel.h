#pragma once

#include "shell/ShellOptions.h"

// The developer options --level W-N and --challenge FILE (the game page on that level) and
// --world W (that world's level selection page), opened straight after start-up.
class DeveloperLevel {
public:
    // Nothing when neither option is given; a level that cannot be found or read is logged and
    // the main menu stays.
    static void Open(const ShellOptions& options);
};
