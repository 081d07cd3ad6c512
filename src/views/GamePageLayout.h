#pragma once

// Where the game page puts its board and its bottom bar, which the editor and the level
// pictures draw in the same places.
struct GamePageLayout {
    static constexpr float BOARD_Y = 140;
    static constexpr float BOTTOM_BAR_Y = -552;
};
