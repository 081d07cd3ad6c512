/*
 * Derives each grading threshold from the solution length alone, so they all shift together when a
 * level's solution changes.
 */
#include "model/LevelGrades.h"

#include <algorithm>
#include <cmath>

namespace LevelGrades {

int NbMovesForBadge(const Level& level) {
    return level.Solution.NbMoves();
}

int NbMovesForStar(const Level& level) {
    return level.Solution.NbMoves() + 1;
}

// Double the solution, but at least 4 and at most 10 above it: lengths 1, 5 and 12 give 4, 10 and
// 22.
int NbMovesForResolved(const Level& level) {
    const int n = level.Solution.NbMoves();
    return std::min(std::max(2 * n, 4), n + 10);
}

// Just past midway between star and limit: length 5 gives (10 + 6) / 2 + 1 = 9.
int NbMovesForHintSuggestion(const Level& level) {
    return (NbMovesForResolved(level) + NbMovesForStar(level)) / 2 + 1;
}

int NbMovesForWarningBeforeDie(const Level& level) {
    return NbMovesForResolved(level) - 2;
}

int NbMovesForRating(const Level& level) {
    // Single precision on purpose: the thresholds players know were computed that way.
    const int n = level.Solution.NbMoves();
    // For length 5: 5 * 0.66 + 5 = 8.3, rounded to 8.
    const float difference = static_cast<float>(NbMovesForResolved(level) - n);
    const float product = difference * 0.66f;
    const float sum = product + static_cast<float>(n);
    return static_cast<int>(std::nearbyint(sum));
}

}  // namespace LevelGrades
