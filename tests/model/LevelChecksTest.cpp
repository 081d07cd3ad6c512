/*
 * Feeds small hand-written boards to the level checker and looks for an expected piece of text in
 * the first problem it reports. The sound board has two ships in its top row and their aliens one
 * row below, and the other rows of the table vary the size, the cells, the tools or the solution.
 * Because the comparison uses the front of the list, the order in which FindProblems reports
 * matters here.
 */
#include "model/LevelChecks.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* name;
    int rows;
    int cols;
    const char* goal;
    const char* start;
    const char* solution;  // nullptr: no solution given
    LevelTools tools;
    const char* problem;  // nullptr: sound; else a piece of the first problem
};

TEST(LevelChecks, Table) {
    const LevelTools all{true, true};
    const LevelTools shipsOnly{false, false};
    // A 3 x 3 matrix takes 9 characters, so the short goal has 8 and the long start 10. The too
    // wide row also gives 2 characters for 24 cells yet expects the column message, which pins the
    // size check ahead of the length check. D0D1 lowers one ship per move onto its alien, so D0
    // alone leaves column 1 unsolved.
    const Case cases[] = {
        {"sound", 3, 3, "01.......", "...01....", "D0D1", all, nullptr},
        {"sound without solution", 3, 3, "01.......", "...01....", nullptr, all, nullptr},
        {"too small", 2, 3, "01....", "...01.", "D0D1", all, "must have 3 to 11 rows"},
        {"too wide", 3, 8, "01", "01", nullptr, all, "3 to 7 columns"},
        {"short goal", 3, 3, "01......", "...01....", nullptr, all, "the goal matrix has 8"},
        {"long start", 3, 3, "01.......", "...01.....", nullptr, all, "the start matrix has 10"},
        {"one ship", 3, 3, "0........", "...0.....", nullptr, all, "1 ships"},
        {"colour 5", 3, 3, "05.......", "...05....", nullptr, all, "'5'"},
        {"black hole in world 1", 3, 3, "01 ......", "...01....", nullptr, shipsOnly,
         "' ' (black hole)"},
        {"teleport", 3, 3, "01t......", "...01....", nullptr, all, "1 teleport cells"},
        {"unmatched colours", 3, 3, "01.......", "...00....", nullptr, all,
         "colour 0 has 2 aliens for 1"},
        {"alien on a black hole", 3, 3, "01 ......", "..1.0....", nullptr, all,
         "starts on the black hole"},
        {"already won", 3, 3, "01.......", "01.......", nullptr, all, "already stand"},
        {"wrong solution", 3, 3, "01.......", "...01....", "D0", all, "does not solve"},
        {"bad start char", 3, 3, "01.......", "...01..x.", nullptr, all,
         "'x', which is not an alien"},
    };
    for (const Case& c : cases) {
        const Solution solution(c.solution ? c.solution : "");
        const auto problems = LevelChecks::FindProblems(c.rows, c.cols, c.goal, c.start,
                                                        c.solution ? &solution : nullptr, c.tools);
        if (c.problem == nullptr) {
            // The streamed text is evaluated on failure, when the list has an element, so front()
            // is not called on an empty list.
            EXPECT_TRUE(problems.empty()) << c.name << ": " << problems.front();
        } else {
            ASSERT_FALSE(problems.empty()) << c.name;
            EXPECT_NE(problems.front().find(c.problem), std::string::npos)
                << c.name << ": " << problems.front();
        }
    }
}

TEST(LevelChecks, TooLongSolution) {
    std::string text;
    for (int i = 0; i < 21; ++i) {
        text += "D0";
    }
    const Solution solution(text);
    const auto problems =
        LevelChecks::FindProblems(3, 3, "01.......", "...01....", &solution, LevelTools{});
    // One problem exactly: the excessive length is reported without a second complaint about
    // whether the moves solve the board.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("21 moves"), std::string::npos);
}

}  // namespace
