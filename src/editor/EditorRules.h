#pragma once

#include <string>
#include <vector>

#include "content/EditorTool.h"
#include "model/ItemMatrix.h"
#include "model/Move.h"

// What the editor allows while the creator paints the ships and shuffles the aliens away. The
// ship matrix holds ships ('0'-'9'), black holes (' '), teleports ('t') and empty ground.
namespace EditorRules {

// Why a step may not end yet; None when it may.
enum class EditorWarning {
    None,
    TooFewVehicles,
    TooManyVehicles,
    WrongNbTeleports,
    TooFewMoves,
    TooManyMoves,
    PassengersAlreadyInTheirVehicles,
};

enum class PaintResult { Painted, Erased, TooManyVehicles };

enum class ShuffleVerdict { Allowed, FallsIntoBlackhole, TooManyMoves };

int GetNumberOfVehicles(const ItemMatrix<Vehicle>& goal);
// Cells that hold no ship and whose trait is a teleport.
int GetNumberOfTeleports(const ItemMatrix<Vehicle>& goal);

// Paints one cell with the tool. A ship that would be one more than the limit is refused; black
// holes and teleports are never counted here, and recolouring a ship is always allowed. Every
// painted cell gets a new item carrying the tool's own trait object.
PaintResult Paint(ItemMatrix<Vehicle>& goal, int row, int col, const EditorTool& tool);

// The layout's rules, in order: at least 2 ships, at most 16, and 0 or 2 teleports.
EditorWarning ValidateVehicleMatrix(const ItemMatrix<Vehicle>& goal);

// The solved position: an alien of each ship's colour (sharing its trait) on every ship.
ItemMatrix<Passenger> SolvedPassengerMatrix(const ItemMatrix<Vehicle>& goal);

// A shuffle move that the game's own rules already allow: refused when it would leave an alien on
// a black hole, or when nbRecordedMoves already reached the limit.
ShuffleVerdict CheckShuffleMove(const ItemMatrix<Passenger>& board,
                                const ItemMatrix<Vehicle>& goal, const Move& move,
                                int nbRecordedMoves);

// The level's first solution: the recorded way back from the shuffled board (the shuffle
// reversed), cut at the first position where every alien is in its ship. A shuffle that passed
// back through the solved position is won before its last move.
std::vector<Move> FirstSolution(const ItemMatrix<Passenger>& board,
                                const ItemMatrix<Vehicle>& goal, const std::vector<Move>& wayBack);

// The shuffle's rules, in order: at least 2 recorded moves, at most 20, not back at the solved
// position, and a first solution of at least 2 moves.
EditorWarning ValidatePassengerMatrix(const ItemMatrix<Passenger>& board,
                                      const ItemMatrix<Vehicle>& goal,
                                      const std::vector<Move>& wayBack);

// The localised text of a warning: "no_less_than 2 vehicles" and the like; empty for None.
std::string WarningText(EditorWarning warning);

}  // namespace EditorRules
