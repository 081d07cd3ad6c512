#pragma once

#include "model/ItemMatrix.h"

// What follows a move: the game goes on (with warnings as the limit nears), an alien fell into a
// black hole, or the game ended in a win or at the move limit.
struct MoveVerdict {
    enum class Outcome {
        GoesOn,
        FellIntoBlackhole,
        // All couples match before the move limit: the aliens depart.
        Won,
        // The move limit was reached, with or without a win on that very move.
        ReachedMoveLimit,
        // A game without move limit (the editor's test) was won.
        WonWithoutLimit,
    };

    struct Thresholds {
        int NbMovesForResolved = 0;
        int NbMovesForWarningBeforeDie = 0;
        int NbMovesForHintSuggestion = 0;
    };

    Outcome Result = Outcome::GoesOn;
    bool AllCouplesMatch = false;
    // While the game goes on: shake the score box's grade icon, the hint button.
    bool ShakeGradeIcon = false;
    bool ShakeHintButton = false;

    // Judges the live board after the nbMoves-th move; hasMoveLimit is false in the editor's test.
    static MoveVerdict Judge(const ItemMatrix<Passenger>& board, const ItemMatrix<Vehicle>& goal,
                             int nbMoves, const Thresholds& thresholds, bool hasMoveLimit);
};
