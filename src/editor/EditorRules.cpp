/*
 * Stateless rules for making a level: the ship layout, called the goal, is painted cell by cell
 * and checked, the solved aliens are derived from it, and the shuffle is checked move by move and
 * then as a whole. Paint is the only function here that changes its argument; the others read the
 * matrices or work on a copy. Each check returns an enum value for the first rule broken, and
 * WarningText turns an EditorWarning into localised text.
 */
#include "editor/EditorRules.h"

#include "content/LocalisationHelper.h"
#include "model/BoardRules.h"
#include "model/Config.h"

namespace EditorRules {

namespace {

std::string LimitText(const char* limitKey, int number, const char* unitKey) {
    return LocalisationHelper::Get(limitKey) + " " + std::to_string(number) + " " +
           LocalisationHelper::Get(unitKey);
}

}  // namespace

// Each cell must hold an item, even where there is no ship, because the pointers are dereferenced
// without a null check.
int GetNumberOfVehicles(const ItemMatrix<Vehicle>& goal) {
    int count = 0;
    for (const auto& item : goal.Matrix) {
        count += item->IsVehicle() ? 1 : 0;
    }
    return count;
}

int GetNumberOfTeleports(const ItemMatrix<Vehicle>& goal) {
    int count = 0;
    for (const auto& item : goal.Matrix) {
        count += !item->IsVehicle() && item->IsATeleport() ? 1 : 0;
    }
    return count;
}

PaintResult Paint(ItemMatrix<Vehicle>& goal, int row, int col, const EditorTool& tool) {
    if (tool.Type == EditorToolTypeEnum::Eraser) {
        goal.ClearItem(row, col);
        return PaintResult::Erased;
    }
    auto item = std::make_shared<Vehicle>(tool.Trait);
    // The limit matters only when the number of ships would grow. At the maximum, a ship may still
    // replace a ship, and an item that is not a ship may go anywhere; only a new ship on a cell
    // without one is refused, leaving the goal unchanged.
    if (GetNumberOfVehicles(goal) < Config::MAX_NB_VEHICLES || !item->IsVehicle() ||
        goal.GetItem(row, col)->IsVehicle()) {
        goal.SetItem(row, col, std::move(item));
        return PaintResult::Painted;
    }
    return PaintResult::TooManyVehicles;
}

EditorWarning ValidateVehicleMatrix(const ItemMatrix<Vehicle>& goal) {
    const int nbVehicles = GetNumberOfVehicles(goal);
    if (nbVehicles < Config::MIN_NB_VEHICLES) {
        return EditorWarning::TooFewVehicles;
    }
    if (nbVehicles > Config::MAX_NB_VEHICLES) {
        return EditorWarning::TooManyVehicles;
    }
    const int nbTeleports = GetNumberOfTeleports(goal);
    // Teleports work as a pair, so a level has none or exactly two: 1 or 3 is refused.
    if (nbTeleports != 0 && nbTeleports != 2) {
        return EditorWarning::WrongNbTeleports;
    }
    return EditorWarning::None;
}

ItemMatrix<Passenger> SolvedPassengerMatrix(const ItemMatrix<Vehicle>& goal) {
    ItemMatrix<Passenger> passengers(goal.NbRows, goal.NbCols);
    for (int row = 0; row < goal.NbRows; ++row) {
        for (int col = 0; col < goal.NbCols; ++col) {
            const auto& vehicle = goal.GetItem(row, col);
            if (vehicle->IsVehicle()) {
                // The alien takes its ship's trait, so the board starts solved and the shuffle
                // moves away from there.
                passengers.SetItem(row, col, std::make_shared<Passenger>(vehicle->GetTrait()));
            }
        }
    }
    return passengers;
}

ShuffleVerdict CheckShuffleMove(const ItemMatrix<Passenger>& board,
                                const ItemMatrix<Vehicle>& goal, const Move& move,
                                int nbRecordedMoves) {
    // The items are shared, not copied: a move only rearranges the cells.
    ItemMatrix<Passenger> after = board;
    BoardRules::ApplyMove(after, goal, move);
    if (BoardRules::HasPassengerFallenIntoBlackhole(after, goal)) {
        return ShuffleVerdict::FallsIntoBlackhole;
    }
    // The move being checked is not yet counted, hence >= here: with MAX_NB_MOVES already
    // recorded, one more would exceed the limit. ValidatePassengerMatrix counts finished moves and
    // so uses >.
    if (nbRecordedMoves >= Config::MAX_NB_MOVES) {
        return ShuffleVerdict::TooManyMoves;
    }
    return ShuffleVerdict::Allowed;
}

std::vector<Move> FirstSolution(const ItemMatrix<Passenger>& board,
                                const ItemMatrix<Vehicle>& goal, const std::vector<Move>& wayBack) {
    ItemMatrix<Passenger> replay = board;
    std::vector<Move> solution;
    for (const Move& move : wayBack) {
        // Testing before each move cuts the way back at the first solved position: if 10 moves
        // already solve the board after 6, only those 6 are returned. A board solved from the
        // start gives an empty solution.
        if (BoardRules::CheckForCouplesMatches(replay, goal)) {
            break;
        }
        BoardRules::ApplyMove(replay, goal, move);
        solution.push_back(move);
    }
    return solution;
}

EditorWarning ValidatePassengerMatrix(const ItemMatrix<Passenger>& board,
                                      const ItemMatrix<Vehicle>& goal,
                                      const std::vector<Move>& wayBack) {
    const auto nbRecordedMoves = static_cast<int>(wayBack.size());
    if (nbRecordedMoves < Config::MIN_NB_MOVES) {
        return EditorWarning::TooFewMoves;
    }
    if (nbRecordedMoves > Config::MAX_NB_MOVES) {
        return EditorWarning::TooManyMoves;
    }
    for (int row = 0; row < goal.NbRows; ++row) {
        for (int col = 0; col < goal.NbCols; ++col) {
            const auto& vehicle = goal.GetItem(row, col);
            // One ship without its matching alien proves the board is shuffled, so the loop ends
            // here. The way back may still pass through a solved position early, so the minimum is
            // tested again on the shortened solution.
            if (vehicle->IsVehicle() && board.GetItem(row, col)->Data() != vehicle->Data()) {
                return static_cast<int>(FirstSolution(board, goal, wayBack).size()) <
                               Config::MIN_NB_MOVES
                           ? EditorWarning::TooFewMoves
                           : EditorWarning::None;
            }
        }
    }
    return EditorWarning::PassengersAlreadyInTheirVehicles;
}

std::string WarningText(EditorWarning warning) {
    switch (warning) {
        case EditorWarning::None:
            return "";
        case EditorWarning::TooFewVehicles:
            return LimitText("no_less_than", Config::MIN_NB_VEHICLES, "vehicles");
        case EditorWarning::TooManyVehicles:
            return LimitText("no_more_than", Config::MAX_NB_VEHICLES, "vehicles");
        case EditorWarning::WrongNbTeleports:
            return LocalisationHelper::Get("wrong_nb_teleports");
        case EditorWarning::TooFewMoves:
            return LimitText("no_less_than", Config::MIN_NB_MOVES, "moves");
        case EditorWarning::TooManyMoves:
            return LimitText("no_more_than", Config::MAX_NB_MOVES, "moves");
        case EditorWarning::PassengersAlreadyInTheirVehicles:
            return LocalisationHelper::Get("passengers_already_in_their_vehicles");
    }
    return "";
}

}  // namespace EditorRules
