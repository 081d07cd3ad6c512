#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "model/BoardRules.h"
#include "solver/LevelSolver.h"
#include "tools/levels/LevelFile.h"

namespace {

constexpr int NB_WORLDS = 3;
constexpr int NB_LEVELS_PER_WORLD = 30;

std::string LevelPath(int world, int number) {
    return std::string(std::getenv("QUOXLE_SOURCE_DIR")) + "/assets/Levels/World" +
           std::to_string(world) + "/" + std::to_string(number);
}

int Count(const std::string& text, char c) {
    return static_cast<int>(std::count(text.begin(), text.end(), c));
}

}  // namespace

TEST(CampaignLevelsTests, EachWorldHasThirtyLevelsWithItsToolsAndRisingLength) {
    for (int world = 1; world <= NB_WORLDS; ++world) {
        SCOPED_TRACE("world " + std::to_string(world));
        EXPECT_FALSE(std::filesystem::exists(LevelPath(world, NB_LEVELS_PER_WORLD + 1)));
        int previousLength = 0;
        for (int number = 1; number <= NB_LEVELS_PER_WORLD; ++number) {
            SCOPED_TRACE("level " + std::to_string(number));
            const LevelFile file = LevelFile::Read(LevelPath(world, number));
            const std::string goal = file.Level.GoalMatrix.Serialize();
            EXPECT_EQ(file.Level.IsTutorial, world == 1 && number == 1);
            // World 2 brings the black holes, world 3 the teleports.
            if (world == 2) {
                EXPECT_GT(Count(goal, ' '), 0);
            }
            if (world == 3) {
                EXPECT_EQ(Count(goal, 't'), 2);
            }
            // The tutorial level opens world 1 with its own length; from there on no level is
            // shorter than the one before it.
            const int length = file.Level.Solution.NbMoves();
            if (!(world == 1 && number == 1)) {
                EXPECT_GE(length, previousLength);
                previousLength = length;
            }
            if (number == 2) {
                EXPECT_EQ(length, 2);
            }
        }
    }
}

struct TutorialStepCase {
    const char* Move;
    // The colour of the alien the step's text tells the player to move, '-' for none.
    char Colour;
};

// Plays a tutorial's moves on the tutorial level and checks that each moves the alien its text
// names and that the last one wins.
void ExpectTutorialSolves(const Level& level, const std::vector<TutorialStepCase>& steps) {
    ItemMatrix<Passenger> board = level.StartMatrix.Duplicate();
    std::string moves;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(std::string("step ") + std::to_string(i + 1) + " " + steps[i].Move);
        const Move move(steps[i].Move[0], steps[i].Move[1] - '0');
        ASSERT_EQ(BoardRules::WhyMoveIsRefused(board, level.GoalMatrix, move), "");
        if (steps[i].Colour != '-') {
            bool moved = false;
            for (int k = 0; k < (move.IsHorizontal() ? board.NbCols : board.NbRows); ++k) {
                const int row = move.IsHorizontal() ? move.RowOrColIndex : k;
                const int col = move.IsHorizontal() ? k : move.RowOrColIndex;
                moved = moved || board.GetItem(row, col)->Data() == steps[i].Colour;
            }
            EXPECT_TRUE(moved);
        }
        BoardRules::ApplyMove(board, level.GoalMatrix, move);
        moves += steps[i].Move;
    }
    EXPECT_TRUE(BoardRules::CheckSolution(level, Solution(moves)).Solves) << moves;
}

TEST(CampaignLevelsTests, TutorialLevelIsSolvedByBothTutorialsAndItsShortestSolution) {
    const LevelFile file = LevelFile::Read(LevelPath(1, 1));
    const CampaignLevel& level = file.Level;
    ASSERT_TRUE(level.IsTutorial);
    EXPECT_EQ(level.TutorialID, 1);
    // Red is colour 2 and yellow colour 1 in every theme.
    ExpectTutorialSolves(level, {{"R1", '2'}, {"D1", '2'}, {"R0", '2'}, {"R2", '1'}});
    ExpectTutorialSolves(level, {{"R3", '-'}, {"L1", '2'}, {"D2", '-'}});

    // Tutorial 2's hint shows the first move of "S", and its last step promises the medal.
    EXPECT_EQ(level.Solution.Serialize().substr(0, 2), "R3");
    const SolverResult result = LevelSolver().Solve(level);
    ASSERT_EQ(result.Status, SolverStatusEnum::Solved);
    EXPECT_EQ(result.ShortestSolution.NbMoves(), 3);
    EXPECT_EQ(level.Solution.NbMoves(), 3);
}
