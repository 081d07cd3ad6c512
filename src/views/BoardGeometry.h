#pragma once

#include "engine/Geometry.h"

// Where the cells of a board lie in its view: square cells, the square (0, 0) centred at
// (StartX, StartY), row 0 at the bottom, column 0 on the left.
struct BoardGeometry {
    static constexpr float MAX_BOARD_HEIGHT = 990.0f;
    static constexpr float MAX_BOARD_WIDTH = 630.0f;
    // Worlds from the first teleport world on have a taller bottom bar: their boards stay below
    // this height and rise.
    static constexpr float MAX_RAISED_BOARD_HEIGHT = 910.0f;
    static constexpr float RAISE = 33.0f;
    static constexpr float RESIZABLE_CELL_SIZE = 90.0f;

    int NbRows = 0;
    int NbCols = 0;
    float RowSize = 0;
    float ColSize = 0;
    float StartX = 0;
    float StartY = 0;
    bool IsRaised = false;
    // The shadow frame around a fixed board: its size and centre.
    engine::Vec2 FrameSize;
    engine::Vec2 FrameCentre;

    // The board of a level, centred and as large as the screen allows.
    static BoardGeometry Fixed(int nbRows, int nbCols, int worldId);
    // The editor's board, whose size the player changes.
    static BoardGeometry Resizable(int nbRows, int nbCols);

    float FrameTop() const { return FrameCentre.y + FrameSize.y / 2; }

    engine::Vec2 CellCentre(int row, int col) const {
        return {StartX + ColSize * static_cast<float>(col),
                StartY + RowSize * static_cast<float>(row)};
    }
};
