/*
 * Builds one square, choosing its colour by the parity of row + col, so squares sharing a side
 * always differ.
 */
#include "views/BoardSquareView.h"

#include "content/AssetsManager.h"

BoardSquareView::BoardSquareView(int row, int col, int /*nbCols*/, float width, float height)
    : engine::Sprite(AssetsManager::CurrentTheme().BoardSquareElementName()), Row(row), Col(col) {
    SetSize(width, height);
    SetColor(
        AssetsManager::CurrentTheme().BoardSquareColors()[static_cast<size_t>((row + col) % 2)]);
}
