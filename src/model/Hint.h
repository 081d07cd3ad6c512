#pragma once

#include "model/Move.h"

// A move that a hint shows, with its position in the solution.
struct Hint {
    Hint(::Move move, int moveNb) : Move(move), MoveNb(moveNb) {}

    ::Move Move;
    int MoveNb;
};
