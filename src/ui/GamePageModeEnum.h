#pragma once

#include <cstdint>

// The modes of the game page.
enum class GamePageModeEnum : int32_t {
    Game = 0,     // play a level
    Editor = 1,   // build a new challenge level
    Preview = 2,  // show a challenge level the player has not unlocked yet
};
