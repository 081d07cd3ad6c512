// What the tutorial lessons ask of the page: the board's squares and the end of the level.
#include "play/GamePage.h"

std::optional<engine::Vec2> GamePage::FirstSquareOfRow(int row) const {
    if (BoardView) {
        for (const auto& square : BoardView->BoardSquareViews) {
            if (square->Row == row) {
                return square->GetPosition();
            }
        }
    }
    return std::nullopt;
}

std::optional<engine::Vec2> GamePage::FirstSquareOfCol(int col) const {
    if (BoardView) {
        for (const auto& square : BoardView->BoardSquareViews) {
            if (square->Col == col) {
                return square->GetPosition();
            }
        }
    }
    return std::nullopt;
}

engine::Vec2 GamePage::BoardViewPosition() const {
    return BoardView ? BoardView->GetPosition() : engine::Vec2{0, BOARD_Y};
}

engine::Vec2 GamePage::CellSize() const {
    return BoardView ? engine::Vec2{BoardView->ColSize, BoardView->RowSize} : engine::Vec2{};
}

void GamePage::UnloadLastTutorialAtlas() {
    if (_tutorial) {
        _tutorial->UnloadLastTutorialAtlas();
    }
}
