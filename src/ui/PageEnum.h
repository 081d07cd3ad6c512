/*
 * Numbers the four pages that a PageNavigator can be asked for.
 */
#pragma once

#include <cstdint>

enum class PageEnum : int32_t {
    MainMenuPage = 0,
    WorldSelectionPage = 1,
    LevelSelectionPage = 2,
    GamePage = 3,
};
