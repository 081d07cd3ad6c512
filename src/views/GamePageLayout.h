#pragma once

// Where the game page puts its board and its bottom bar, which the editor and the level
// pictures draw in the same places.
struct GamePageLayout {
    static constexpr float BOARD_Y = 140;
    static constexpr float BOTTOM_BAR_Y = -552;
    // The editor's and the preview's buttons: the bottom bar's, and its side buttons' x.
    static constexpr float EDITOR_BUTTONS_Y = BOTTOM_BAR_Y;
    static constexpr float SIDE_BUTTON_X = 282;
    // The box between them: the painting step's tool, the test's move count.
    static constexpr float EDITOR_BOX_WIDTH = 215;
    static constexpr float EDITOR_BOX_HEIGHT = 130;
};
