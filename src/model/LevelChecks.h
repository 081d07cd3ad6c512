#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/Solution.h"

// Which goal cells the world's editor can paint besides ships and empty ground.
struct LevelTools {
    bool BlackHoles = true;
    bool Teleports = true;
};

// The rules every created or shipped level must meet, checked on its raw texts so that a level
// that would not even build can be explained. Shared by the level service and the level tools.
namespace LevelChecks {

// The editor's colours.
constexpr char MIN_COLOR = '0';
constexpr char MAX_COLOR = '4';

// Each problem as one clear sentence, in the order checked; empty when the level is sound. Checks
// the size limits, whole matrix texts of editor characters, the number of ships and teleports,
// as many aliens of each colour as ships, no alien on a black hole, a start that is not already
// won, and (when a solution is given) a solution of 1 to MAX_NB_MOVES moves that solves it.
std::vector<std::string> FindProblems(int nbRows, int nbCols, std::string_view goalText,
                                      std::string_view startText, const Solution* solution,
                                      LevelTools tools);

// What makes a level that was read unplayable, whoever made it: a board outside the game's
// limits, a matrix text holding a character of more than one byte (every later cell would
// shift), a solution move off the board or a teleport move without two teleport cells. Empty
// when the level can be played; the texts are those of the level object, sizes already read.
std::string FindPlayProblem(int nbRows, int nbCols, std::string_view goalText,
                            std::string_view startText, const Solution& solution);

}  // namespace LevelChecks
