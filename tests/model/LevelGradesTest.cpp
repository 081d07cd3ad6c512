/*
 * Builds levels whose solutions have a chosen number of moves and compares the six move limits
 * derived from that number with a table.
 */
#include "model/LevelGrades.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Two characters make one move, so n repeats of "L0" give a solution of n moves.
Solution SolutionOfLength(int n) {
    std::string text;
    for (int i = 0; i < n; ++i) {
        text += "L0";
    }
    return Solution(text);
}

struct ThresholdRow {
    int n, badge, star, resolved, hintSuggestion, warning, rating;
};

TEST(LevelGrades, FollowTheTableIncludingTheSinglePrecisionRatingRounding) {
    // The badge limit equals n and the star limit n + 1. The resolved limit is 2n from 2 to 10,
    // then n + 10: 11 gives 21 and 20 gives 30. For n = 1 the last four limits are those of n = 2.
    const ThresholdRow rows[] = {
        {2, 2, 3, 4, 4, 2, 3},        {3, 3, 4, 6, 6, 4, 5},        {4, 4, 5, 8, 7, 6, 7},
        {5, 5, 6, 10, 9, 8, 8},       {6, 6, 7, 12, 10, 10, 10},    {7, 7, 8, 14, 12, 12, 12},
        {8, 8, 9, 16, 13, 14, 13},    {9, 9, 10, 18, 15, 16, 15},   {10, 10, 11, 20, 16, 18, 17},
        {11, 11, 12, 21, 17, 19, 18}, {20, 20, 21, 30, 26, 28, 27}, {1, 1, 2, 4, 4, 2, 3},
    };
    for (const ThresholdRow& row : rows) {
        SCOPED_TRACE("n = " + std::to_string(row.n));
        Level level;
        level.Solution = SolutionOfLength(row.n);
        EXPECT_EQ(LevelGrades::NbMovesForBadge(level), row.badge);
        EXPECT_EQ(LevelGrades::NbMovesForStar(level), row.star);
        EXPECT_EQ(LevelGrades::NbMovesForResolved(level), row.resolved);
        EXPECT_EQ(LevelGrades::NbMovesForHintSuggestion(level), row.hintSuggestion);
        EXPECT_EQ(LevelGrades::NbMovesForWarningBeforeDie(level), row.warning);
        EXPECT_EQ(LevelGrades::NbMovesForRating(level), row.rating);
    }
}

}  // namespace
