/*
 * Runs the level generator on small boards and checks what it hands back, with the solver and by
 * counting traits in the goal text. The three tests take three outcomes: levels that meet the
 * options, options thrown out at construction, and a search that gives up when its time is spent.
 */
#include <gtest/gtest.h>
#include <algorithm>

#include "solver/LevelSolver.h"
#include "tools/levels/LevelGenerator.h"

namespace {

// Takes the text by value, so the level's own goal stays as it is; '.' is a plain cell, so the
// board keeps its size.
std::string WithoutTrait(std::string text, char trait) {
    std::replace(text.begin(), text.end(), trait, '.');
    return text;
}

}  // namespace

TEST(LevelGeneratorTests, MakesLevelsOfTheWantedLengthWhoseToolsMatter) {
    for (int world = 1; world <= 3; ++world) {
        SCOPED_TRACE("world " + std::to_string(world));
        LevelGenerator::Options options;
        options.WorldID = world;
        options.MinMoves = 4;
        options.MaxMoves = 5;
        options.NbRows = 5;
        options.NbCols = 4;
        options.NbShips = 4;
        options.NbColours = 3;
        options.NbBlackholes = world >= 2 ? 2 : 0;
        options.HasTeleports = world == 3;
        options.Seed = static_cast<unsigned>(world);
        LevelGenerator generator(options);
        for (int i = 0; i < 2; ++i) {
            const auto level = generator.Next();
            ASSERT_TRUE(level.has_value());
            const int length = level->Proof.ShortestSolution.NbMoves();
            EXPECT_GE(length, 4);
            EXPECT_LE(length, 5);
            EXPECT_EQ(std::count(level->Goal.begin(), level->Goal.end(), ' '),
                      options.NbBlackholes);
            if (options.HasTeleports) {
                // Without its teleports the level takes longer or cannot be won.
                const SolverResult without =
                    LevelSolver().Solve(5, 4, WithoutTrait(level->Goal, 't'), level->Start);
                // With NoSolution there is no length to compare, so the status is asked first.
                EXPECT_TRUE(without.Status == SolverStatusEnum::NoSolution ||
                            without.ShortestSolution.NbMoves() > length);
            }
        }
    }
}

TEST(LevelGeneratorTests, RefusesOptionsThatCannotMakeALevel) {
    LevelGenerator::Options holesInWorld1;
    holesInWorld1.NbBlackholes = 1;
    LevelGenerator::Options tooCrowded;
    tooCrowded.WorldID = 3;
    tooCrowded.NbRows = 3;
    tooCrowded.NbCols = 3;
    // 8 ships and 2 teleports need 10 cells, and 3 x 3 gives 9.
    tooCrowded.NbShips = 8;
    tooCrowded.HasTeleports = true;
    LevelGenerator::Options oneMove;
    oneMove.MinMoves = 1;
    for (const LevelGenerator::Options& options : {holesInWorld1, tooCrowded, oneMove}) {
        EXPECT_THROW(LevelGenerator{options}, std::invalid_argument);
    }
}

// A run that cannot find its levels ends at its overall limit, saying how far it got.
TEST(LevelGeneratorTests, StopsAtTheOverallTimeLimitAndReportsProgressOnTheWay) {
    LevelGenerator::Options options;
    options.MinMoves = 9;  // more than a 4 x 3 board with two ships ever needs
    options.MaxMoves = 9;
    // So many candidates are allowed that the one second should run out first; OutOfTime below
    // tells the two endings apart.
    options.MaxCandidates = 1000000;
    options.MaxTotalTime = std::chrono::seconds(1);
    // With no wait between progress lines, a run this short still reports some.
    options.ProgressPeriod = std::chrono::seconds(0);
    std::vector<std::string> lines;
    LevelGenerator generator(options, [&](const std::string& line) { lines.push_back(line); });
    EXPECT_FALSE(generator.Next().has_value());
    EXPECT_TRUE(generator.OutOfTime());
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("candidate(s) tried"), std::string::npos) << lines.back();
}
