#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/Solution.h"

namespace server {

// Readers of the values that travel in paths and forms. Each accepts exactly the form the
// client writes and nothing else, so no outside text goes further unchecked.

// A player id: 1 to 19 decimal digits.
std::optional<std::string> ParsePlayerId(std::string_view text);

// A decimal integer without sign or separators within [min, max].
std::optional<int> ParseInteger(std::string_view text, int min, int max);

// "[12,40,7]": the unlocked level numbers of a player, at most maxCount of them.
std::optional<std::vector<int>> ParseLevelNumberList(std::string_view text, std::size_t maxCount);

// A rating between 0 and 5 written with a point or a comma as the decimal separator
// ("3.50", "3,50", "4").
std::optional<double> ParseRating(std::string_view text);

// A solution text: two characters per move ("R0U2T0"), a direction letter and a hexadecimal
// index below 11, "T0" for a teleport; 1 to maxMoves moves. Whether the moves fit a board is the
// replay's business.
std::optional<Solution> ParseSolution(std::string_view text, std::size_t maxMoves);

// A display name: valid UTF-8, 1 to maxBytes bytes, not only spaces, no control character.
bool IsValidDisplayName(std::string_view text, std::size_t maxBytes);

}  // namespace server
