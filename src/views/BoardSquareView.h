#pragma once

#include "engine/Sprite.h"

// One square of the board, in the theme's checkerboard colours.
class BoardSquareView : public engine::Sprite {
public:
    BoardSquareView(int row, int col, int nbCols, float width, float height);

    int Row;
    int Col;
};
