#pragma once

#include <memory>

#include "engine/Node.h"
#include "model/Board.h"
#include "model/Level.h"
#include "views/BoardView.h"
#include "views/PassengerMatrixView.h"
#include "views/VehicleMatrixView.h"

// A level's board as the game page draws it, from the bottom up: the squares, the ships'
// accessories, the aliens, the ships. The views hold references into the level's matrices.
struct LevelBoardViews {
    std::shared_ptr<::BoardView> BoardView;
    std::shared_ptr<::VehicleMatrixView> AccessoryMatrixView;
    std::shared_ptr<::PassengerMatrixView> PassengerMatrixView;
    std::shared_ptr<::VehicleMatrixView> VehicleMatrixView;

    // Built at the page's board place on a board of the level's size, added to parent in order.
    static LevelBoardViews Build(const Board& board, Level& level, engine::Node& parent);
    // The ships drawn again from the level's goal.
    void RefreshShips() const;
};
