/*
 * Writes a list of moves as two characters each and reads such text back. Reading collects the
 * moves in a local list first, so an exception halfway leaves Moves as it was.
 */
#include "model/Solution.h"

#include <cctype>

#include "model/ModelError.h"

std::string Solution::Serialize() const {
    std::string text;
    text.reserve(Moves.size() * 2);
    for (const Move& move : Moves) {
        text += move.Serialize();
    }
    return text;
}

void Solution::Deserialize(std::string_view text) {
    if (text.size() % 2 != 0) {
        throw ModelError("solution text \"" + std::string(text) +
                         "\" has an odd number of characters");
    }
    constexpr std::string_view digits = "0123456789ABCDEF";
    std::vector<Move> read;
    read.reserve(text.size() / 2);
    // "L3Ra" reads as Left 3, then Right 10: 'a' is upper-cased and found at position 10 of
    // digits.
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const auto upper = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i + 1])));
        const std::size_t position = digits.find(upper);
        const int index = position == std::string_view::npos ? -1 : static_cast<int>(position);
        read.emplace_back(text[i], index);
    }
    Moves.insert(Moves.end(), read.begin(), read.end());
}
