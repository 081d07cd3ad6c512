#pragma once

#include <string>
#include <utility>
#include <vector>

#include "model/ItemMatrix.h"
#include "model/Level.h"
#include "model/Solution.h"

// The rules of a move, shared by the game page, the level service and the level tools. The board
// holds the live aliens; the goal holds ships ('0'-'9'), teleports ('t'), black holes (' ') and
// empty ground.
namespace BoardRules {

using Cell = std::pair<int, int>;  // (row, col)

// For a slide: no cell of the moved line holds an alien. For a teleport: the goal has no teleport.
bool IsMoveInAnEmptyRowOrCol(const ItemMatrix<Passenger>& board, const ItemMatrix<Vehicle>& goal,
                             const Move& move);

// The goal's teleport cells in row-major order.
std::vector<Cell> TeleportCells(const ItemMatrix<Vehicle>& goal);

// Some teleport cell of the goal holds an alien.
bool IsAPassengerOnATeleport(const ItemMatrix<Passenger>& board, const ItemMatrix<Vehicle>& goal);

// Some black hole of the goal holds an alien.
bool HasPassengerFallenIntoBlackhole(const ItemMatrix<Passenger>& board,
                                     const ItemMatrix<Vehicle>& goal);

// The win test: every ship carries an alien of its colour and every alien stands on a ship of its
// colour; aliens on teleports or empty ground, and empty ships, prevent the win.
bool CheckForCouplesMatches(const ItemMatrix<Passenger>& board, const ItemMatrix<Vehicle>& goal);

// Why the move may not be made on this board now, or an empty text when it may: the index must be
// inside the board, a slide must move an alien, and a teleport needs exactly two teleport cells
// with an alien on one of them.
std::string WhyMoveIsRefused(const ItemMatrix<Passenger>& board, const ItemMatrix<Vehicle>& goal,
                             const Move& move);

// Performs a move that WhyMoveIsRefused accepts: a slide, or the exchange of the two teleport
// cells.
void ApplyMove(ItemMatrix<Passenger>& board, const ItemMatrix<Vehicle>& goal, const Move& move);

struct SolutionCheck {
    bool Solves = false;
    // The position of the move at which the replay failed, -1 when it did not fail at a move.
    int FailedMoveIndex = -1;
    // Why the solution does not solve the level; empty when it does.
    std::string Reason;
};

// Replays the solution from the level's start matrix under the game's rules: every move allowed, no
// alien ever in a black hole, the level won after the last move and not before.
SolutionCheck CheckSolution(const Level& level, const Solution& solution);

}  // namespace BoardRules
