/*
 * Stacks a level's board layers under one parent, with the accessories, aliens and ships sharing a
 * single BoardView; RefreshShips redraws just the two layers taken from the goal matrix.
 */
#include "views/LevelBoardViews.h"

#include "views/GamePageLayout.h"

LevelBoardViews LevelBoardViews::Build(const Board& board, Level& level, engine::Node& parent) {
    LevelBoardViews views;
    views.BoardView = std::make_shared<::BoardView>(board, false);
    views.BoardView->SetY(GamePageLayout::BOARD_Y);
    parent.AddChild(views.BoardView);
    // GoalMatrix feeds two layers: the flag true gives the accessories, false the ships, added
    // separately so that the aliens come between.
    views.AccessoryMatrixView =
        std::make_shared<::VehicleMatrixView>(views.BoardView, level.GoalMatrix, true);
    parent.AddChild(views.AccessoryMatrixView);
    views.PassengerMatrixView =
        std::make_shared<::PassengerMatrixView>(views.BoardView, level.StartMatrix);
    parent.AddChild(views.PassengerMatrixView);
    views.VehicleMatrixView =
        std::make_shared<::VehicleMatrixView>(views.BoardView, level.GoalMatrix, false);
    parent.AddChild(views.VehicleMatrixView);
    return views;
}

void LevelBoardViews::RefreshShips() const {
    AccessoryMatrixView->UpdateView(false);
    VehicleMatrixView->UpdateView(false);
}
