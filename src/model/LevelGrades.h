#pragma once

#include "model/Level.h"

// The move counts that grade a game of a level, all drawn from the length of its solution: a
// medal at the solution's length, a star one move above, resolved up to a limit that grows with
// the solution, and the counts at which the game offers a hint, warns, and lets the player rate.
namespace LevelGrades {

int NbMovesForBadge(const Level& level);
int NbMovesForStar(const Level& level);
int NbMovesForResolved(const Level& level);
int NbMovesForHintSuggestion(const Level& level);
int NbMovesForWarningBeforeDie(const Level& level);
int NbMovesForRating(const Level& level);

}  // namespace LevelGrades
