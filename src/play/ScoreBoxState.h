#pragma once

#include <string>

#include "model/LevelEnums.h"

// What the score box shows after nbMoves moves: the move count to aim at, its colour and the grade
// icon, which names the best grade one more winning move can still reach.
struct ScoreBoxState {
    int Target = 0;
    // The index of the theme's level colour of the target, or -1 for the light text colour.
    int LevelColorIndex = -1;
    std::string IconElement;

    struct Thresholds {
        int NbMovesForBadge = 0;
        int NbMovesForStar = 0;
        int NbMovesForResolved = 0;
        int NbSolutionMoves = 0;
    };

    static ScoreBoxState For(LevelTypeEnum levelType, int nbMoves, const Thresholds& thresholds);
};
