/*
 * Judges and performs moves on a board of aliens lying over a goal matrix, and replays whole
 * solutions by the same rules. For each move CheckSolution calls WhyMoveIsRefused, then ApplyMove,
 * then the black hole test and the win test. Nothing is remembered between calls, and ApplyMove is
 * the one function that changes the board it is given. Several tests pair board and goal cells by
 * flat index, which is only meaningful when both have the same shape.
 */
#include "model/BoardRules.h"

namespace BoardRules {
namespace {

bool InBounds(const ItemMatrix<Passenger>& board, const Move& move) {
    // A horizontal move names a row and any other move a column, so on a board of 4 rows and 6
    // columns a horizontal index may be 0 to 3 and a vertical one 0 to 5.
    const int limit = move.IsHorizontal() ? board.NbRows : board.NbCols;
    return move.RowOrColIndex >= 0 && move.RowOrColIndex < limit;
}

// The goal's cell at the same place as the board's cell i.
bool Has(const ItemMatrix<Vehicle>& goal, std::size_t i, char data) {
    return goal.Matrix[i]->GetTrait() && goal.Matrix[i]->Data() == data;
}

}  // namespace

bool IsMoveInAnEmptyRowOrCol(const ItemMatrix<Passenger>& board, const ItemMatrix<Vehicle>& goal,
                             const Move& move) {
    switch (move.Type) {
        case MoveTypeEnum::Teleport:
            return TeleportCells(goal).empty();
        case MoveTypeEnum::Slide:
            break;
        default:
            // A type that is neither slide nor teleport counts as moving nothing.
            return true;
    }
    if (move.IsHorizontal()) {
        for (int col = 0; col < board.NbCols; ++col) {
            if (board.GetItem(move.RowOrColIndex, col)->HasData()) {
                return false;
            }
        }
        return true;
    }
    for (int row = 0; row < board.NbRows; ++row) {
        if (board.GetItem(row, move.RowOrColIndex)->HasData()) {
            return false;
        }
    }
    return true;
}

std::vector<Cell> TeleportCells(const ItemMatrix<Vehicle>& goal) {
    std::vector<Cell> cells;
    for (int row = 0; row < goal.NbRows; ++row) {
        for (int col = 0; col < goal.NbCols; ++col) {
            if (goal.GetItem(row, col)->IsATeleport()) {
                cells.emplace_back(row, col);
            }
        }
    }
    return cells;
}

bool IsAPassengerOnATeleport(const ItemMatrix<Passenger>& board, const ItemMatrix<Vehicle>& goal) {
    // Both sizes bound the index, so matrices of different sizes are compared only over their
    // common cells.
    for (std::size_t i = 0; i < board.Matrix.size() && i < goal.Matrix.size(); ++i) {
        if (Has(goal, i, Config::TELEPORT_TRAIT) && board.Matrix[i]->HasData()) {
            return true;
        }
    }
    return false;
}

bool HasPassengerFallenIntoBlackhole(const ItemMatrix<Passenger>& board,
                                     const ItemMatrix<Vehicle>& goal) {
    for (std::size_t i = 0; i < board.Matrix.size() && i < goal.Matrix.size(); ++i) {
        if (Has(goal, i, Config::BLACKHOLE_TRAIT) && board.Matrix[i]->HasData()) {
            return true;
        }
    }
    return false;
}

bool CheckForCouplesMatches(const ItemMatrix<Passenger>& board, const ItemMatrix<Vehicle>& goal) {
    if (board.Matrix.size() != goal.Matrix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < board.Matrix.size(); ++i) {
        const Passenger& alien = *board.Matrix[i];
        const Vehicle& cell = *goal.Matrix[i];
        if (!alien.HasData()) {
            // Without an alien only a waiting ship prevents the win; empty ground, teleports and
            // black holes may stay empty. A board with neither aliens nor ships therefore passes.
            if (cell.IsVehicle()) {
                return false;
            }
        } else if (!cell.HasData() || cell.Data() != alien.Data()) {
            return false;
        }
    }
    return true;
}

std::string WhyMoveIsRefused(const ItemMatrix<Passenger>& board, const ItemMatrix<Vehicle>& goal,
                             const Move& move) {
    if (move.Type == MoveTypeEnum::Teleport) {
        const std::size_t count = TeleportCells(goal).size();
        if (count != 2) {
            return "a teleport needs two teleport cells, the level has " + std::to_string(count);
        }
        if (!IsAPassengerOnATeleport(board, goal)) {
            return "a teleport needs an alien on a teleport cell";
        }
        return "";
    }
    if (move.Type != MoveTypeEnum::Slide) {
        return "unknown move type";
    }
    // This has to come before the empty line test, which reads cells at the move's index without
    // checking it.
    if (!InBounds(board, move)) {
        return "move " + move.Serialize() + " is outside the board";
    }
    if (IsMoveInAnEmptyRowOrCol(board, goal, move)) {
        return "move " + move.Serialize() + " slides a line without an alien";
    }
    return "";
}

void ApplyMove(ItemMatrix<Passenger>& board, const ItemMatrix<Vehicle>& goal, const Move& move) {
    if (move.Type == MoveTypeEnum::Teleport) {
        const std::vector<Cell> cells = TeleportCells(goal);
        // With any other number of teleport cells the board is left as it was.
        if (cells.size() == 2) {
            board.Teleport(cells[0].first, cells[0].second, cells[1].first, cells[1].second);
        }
        return;
    }
    board.MakeMove(move);
}

SolutionCheck CheckSolution(const Level& level, const Solution& solution) {
    SolutionCheck check;
    const ItemMatrix<Vehicle>& goal = level.GoalMatrix;
    // Rows and columns are compared separately because equal cell counts are not enough: 2 x 6 and
    // 3 x 4 both have 12 cells, but the same flat index means different places.
    if (level.StartMatrix.NbRows != goal.NbRows || level.StartMatrix.NbCols != goal.NbCols) {
        check.Reason = "the start and goal matrices differ in size";
        return check;
    }
    if (solution.Moves.empty()) {
        check.Reason = "the solution has no move";
        return check;
    }
    // The replay moves aliens on a duplicate, so the level keeps its start layout.
    ItemMatrix<Passenger> board = level.StartMatrix.Duplicate();
    for (std::size_t i = 0; i < solution.Moves.size(); ++i) {
        const Move& move = solution.Moves[i];
        // Messages count moves from 1 while FailedMoveIndex counts from 0: a failure at the third
        // move reads "move 3" with index 2.
        const int number = static_cast<int>(i) + 1;
        std::string refused = WhyMoveIsRefused(board, goal, move);
        if (!refused.empty()) {
            check.FailedMoveIndex = static_cast<int>(i);
            check.Reason = "move " + std::to_string(number) + ": " + refused;
            return check;
        }
        ApplyMove(board, goal, move);
        if (HasPassengerFallenIntoBlackhole(board, goal)) {
            check.FailedMoveIndex = static_cast<int>(i);
            check.Reason = "move " + std::to_string(number) + " drops an alien into a black hole";
            return check;
        }
        const bool won = CheckForCouplesMatches(board, goal);
        const bool last = i + 1 == solution.Moves.size();
        // Winning early is a failure too: if a solution of three moves wins after the second, it
        // is rejected with index 1.
        if (won && !last) {
            check.FailedMoveIndex = static_cast<int>(i);
            check.Reason = "the level is already won after move " + std::to_string(number);
            return check;
        }
        // FailedMoveIndex stays -1 here, because no single move is at fault.
        if (!won && last) {
            check.Reason = "the level is not won after the last move";
            return check;
        }
    }
    check.Solves = true;
    return check;
}

}  // namespace BoardRules
