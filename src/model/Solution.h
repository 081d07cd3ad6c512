#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/Move.h"

// An ordered list of moves, first move first; its text form is the moves' texts in order.
class Solution {
public:
    Solution() = default;
    // Takes the list as its own.
    explicit Solution(std::vector<Move> moves) : Moves(std::move(moves)) {}
    // Reads the text form; see Deserialize.
    explicit Solution(std::string_view text) { Deserialize(text); }

    std::vector<Move> Moves;

    int NbMoves() const { return static_cast<int>(Moves.size()); }

    std::string Serialize() const;
    // Appends the moves of a text. An unknown direction character throws "unkown direction char";
    // an index character that is not a hexadecimal digit gives index -1; a text of odd length is
    // rejected (nothing is appended) with a ModelError.
    void Deserialize(std::string_view text);
};
