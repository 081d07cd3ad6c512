/*
 * Turns a row and column count into cell size, origin and frame. The fixed form takes the larger
 * cell that fits both limits, shrinks it if a tall bottom bar needs the room, and derives the rest
 * from that size, so the size must be final first.
 */
#include "views/BoardGeometry.h"

#include <algorithm>

#include "model/WorldFacts.h"

BoardGeometry BoardGeometry::Fixed(int nbRows, int nbCols, int worldId) {
    BoardGeometry geometry;
    geometry.NbRows = nbRows;
    geometry.NbCols = nbCols;
    const float rows = static_cast<float>(nbRows);
    const float cols = static_cast<float>(nbCols);
    float size = std::min(MAX_BOARD_HEIGHT / rows, MAX_BOARD_WIDTH / cols);
    const bool hasTallBottomBar = worldId >= WorldFacts::FIRST_TELEPORT_WORLD_ID;
    // Eleven rows of seven give 90-unit cells, 990 high, so the cells shrink to 910 / 11, about
    // 82.7.
    if (hasTallBottomBar && size * rows > MAX_RAISED_BOARD_HEIGHT) {
        size = MAX_RAISED_BOARD_HEIGHT / rows;
        geometry.IsRaised = true;
    }
    const float raise = geometry.IsRaised ? RAISE : 0.0f;
    geometry.RowSize = geometry.ColSize = size;
    geometry.StartX = size / 2 - size * cols / 2;
    // The board's middle lies half a cell below the raise, which FrameCentre follows.
    geometry.StartY = -size * rows / 2 + raise;
    geometry.FrameSize = {size * cols + 28, size * rows + 20 + (hasTallBottomBar ? 5.0f : 0.0f)};
    geometry.FrameCentre = {0, -size / 2 - (hasTallBottomBar ? 4.0f : 0.0f) + raise};
    return geometry;
}

BoardGeometry BoardGeometry::Resizable(int nbRows, int nbCols) {
    BoardGeometry geometry;
    geometry.NbRows = nbRows;
    geometry.NbCols = nbCols;
    geometry.RowSize = geometry.ColSize = RESIZABLE_CELL_SIZE;
    geometry.StartX = -405;
    geometry.StartY = -585;
    return geometry;
}
