/*
 * Checks the level solver against a slow but simple search, against hand-made boards with known
 * outcomes, and at its limits. The reference search uses the same BoardRules as the game's model,
 * so on random tiny levels both must agree on whether a level can be won and in how many moves. A
 * winning solution is also replayed through CheckSolution, which catches a right length with wrong
 * moves. The remaining tests look at the status, the message and the progress reports.
 */
#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <string>
#include <unordered_map>

#include "model/BoardRules.h"
#include "model/CampaignLevel.h"
#include "solver/LevelSolver.h"

namespace {

// Both strings list the cells row by row from row 0 and hold nbRows * nbCols characters; the goal
// has the ships, black holes and teleports, the start the aliens.
CampaignLevel MakeLevel(int nbRows, int nbCols, const std::string& goal, const std::string& start) {
    CampaignLevel level;
    level.GoalMatrix = ItemMatrix<Vehicle>(nbRows, nbCols, goal);
    level.StartMatrix = ItemMatrix<Passenger>(nbRows, nbCols, start);
    return level;
}

// One teleport move, two slides per row and two per column: 1 + 6 + 6 = 13 moves on a 3 x 3 board.
// Moves that a board does not allow are included and have to be filtered by the caller.
std::vector<Move> AllMoves(int nbRows, int nbCols) {
    std::vector<Move> moves{Move(MoveTypeEnum::Teleport)};
    for (int row = 0; row < nbRows; ++row) {
        moves.emplace_back(DirectionEnum::Left, row);
        moves.emplace_back(DirectionEnum::Right, row);
    }
    for (int col = 0; col < nbCols; ++col) {
        moves.emplace_back(DirectionEnum::Up, col);
        moves.emplace_back(DirectionEnum::Down, col);
    }
    return moves;
}

// Plain forward breadth-first search on the model's own rules, the reference the fast solver must
// agree with: the shortest winning length, or -1 when no move sequence wins.
int ReferenceShortestLength(const Level& level) {
    const ItemMatrix<Vehicle>& goal = level.GoalMatrix;
    // Tested before the win, so a start with an alien in a black hole counts as lost whatever the
    // other aliens do.
    if (BoardRules::HasPassengerFallenIntoBlackhole(level.StartMatrix, goal)) {
        return -1;
    }
    if (BoardRules::CheckForCouplesMatches(level.StartMatrix, goal)) {
        return 0;
    }
    const std::vector<Move> moves = AllMoves(goal.NbRows, goal.NbCols);
    // Maps each board seen, as text, to the number of moves that reach it. It also serves as the
    // visited set, which keeps the search from running in circles.
    std::unordered_map<std::string, int> depth{{level.StartMatrix.Serialize(), 0}};
    std::deque<std::string> queue{level.StartMatrix.Serialize()};
    while (!queue.empty()) {
        // A copy, because pop_front destroys the element and the text is still needed for the
        // depth lookups below.
        const std::string text = queue.front();
        queue.pop_front();
        const ItemMatrix<Passenger> board(goal.NbRows, goal.NbCols, text);
        for (const Move& move : moves) {
            // An empty reason means that the move is allowed.
            if (!BoardRules::WhyMoveIsRefused(board, goal, move).empty()) {
                continue;
            }
            // Each move has to start from the same board, so it is applied to a copy.
            ItemMatrix<Passenger> next = board.Duplicate();
            BoardRules::ApplyMove(next, goal, move);
            // A lost board is dropped without being stored, since no move can continue from it.
            if (BoardRules::HasPassengerFallenIntoBlackhole(next, goal)) {
                continue;
            }
            if (BoardRules::CheckForCouplesMatches(next, goal)) {
                // Boards leave the queue in order of depth, so the first win found is a shortest
                // one. From a board at depth 2 it has 3 moves.
                return depth[text] + 1;
            }
            // emplace succeeds only for a board not seen before; its first depth is its smallest,
            // so later arrivals are ignored.
            if (depth.emplace(next.Serialize(), depth[text] + 1).second) {
                queue.push_back(next.Serialize());
            }
        }
    }
    // The queue ran dry: every board that can be reached was tried and none wins.
    return -1;
}

// A random tiny level: ships of up to three colours with the same aliens scattered elsewhere,
// some black holes and sometimes two teleports.
CampaignLevel RandomTinyLevel(std::mt19937& random) {
    // Three or four rows, and likewise columns, which keeps the number of boards small enough for
    // the plain search.
    const int nbRows = 3 + static_cast<int>(random() % 2);
    const int nbCols = 3 + static_cast<int>(random() % 2);
    const int nbCells = nbRows * nbCols;
    std::string goal(nbCells, '.');
    std::string start(nbCells, '.');
    std::vector<int> cells(nbCells);
    for (int i = 0; i < nbCells; ++i) {
        cells[i] = i;
    }
    // Taking the shuffled cells one after the other puts each item on a cell of its own. At most 3
    // ships, 4 black holes and 2 teleports are placed, 9 items, which just fit the smallest board
    // of 3 x 3. Raising any of these counts would need a larger board.
    std::shuffle(cells.begin(), cells.end(), random);
    const int nbShips = 2 + static_cast<int>(random() % 2);
    std::size_t next = 0;
    for (int i = 0; i < nbShips; ++i) {
        // Colours may repeat, so two aliens can share a colour and either ship will do for them.
        goal[cells[next++]] = static_cast<char>('0' + random() % 3);
    }
    const int nbBlackholes = static_cast<int>(random() % 5);
    for (int i = 0; i < nbBlackholes; ++i) {
        goal[cells[next++]] = ' ';
    }
    // Teleports come in pairs or not at all.
    if (random() % 2 == 0) {
        goal[cells[next++]] = 't';
        goal[cells[next++]] = 't';
    }
    // Aliens anywhere but on black holes, one per ship of the same colour.
    std::shuffle(cells.begin(), cells.end(), random);
    // The second shuffle makes the aliens independent of the ships. An alien may start on a
    // teleport or on a ship, even its own, so some levels are already won.
    std::size_t place = 0;
    for (char ship : goal) {
        if (ship >= '0' && ship <= '9') {
            // At most 4 cells are black holes, so at least 5 of the 9 cells on the smallest board
            // are free for at most 3 aliens, and place stays in range.
            while (goal[cells[place]] == ' ') {
                ++place;
            }
            start[cells[place++]] = ship;
        }
    }
    return MakeLevel(nbRows, nbCols, goal, start);
}

}  // namespace

TEST(LevelSolverTests, AgreesWithPlainSearchOnTheModelRulesForRandomTinyLevels) {
    // A fixed seed makes a failure repeatable.
    std::mt19937 random(20261223);
    const LevelSolver solver;
    for (int i = 0; i < 150; ++i) {
        const CampaignLevel level = RandomTinyLevel(random);
        // Puts the board into the failure message, so that a failing random level can be rebuilt
        // by hand.
        SCOPED_TRACE("goal '" + level.GoalMatrix.Serialize() + "' start '" +
                     level.StartMatrix.Serialize() + "'");
        const int expected = ReferenceShortestLength(level);
        const SolverResult result = solver.Solve(level);
        if (expected < 0) {
            EXPECT_EQ(result.Status, SolverStatusEnum::NoSolution) << result.Message;
            continue;
        }
        ASSERT_EQ(result.Status, SolverStatusEnum::Solved) << result.Message;
        // Only the lengths are compared, because a level can have several shortest solutions.
        EXPECT_EQ(result.ShortestSolution.NbMoves(), expected);
        // A level that is already won has no moves to replay.
        if (expected > 0) {
            const BoardRules::SolutionCheck check =
                BoardRules::CheckSolution(level, result.ShortestSolution);
            EXPECT_TRUE(check.Solves)
                << result.ShortestSolution.Serialize() << ": " << check.Reason;
        }
    }
}

// One hand-made board with its expected outcome. NbMoves is compared only when Status is Solved.
// An empty MessagePart is found in any message, so those cases leave the text unchecked.
struct SolverCase {
    const char* Name;
    int NbRows;
    int NbCols;
    // Row 0 comes first: in the 4 x 3 tutorial board "..2" puts the ship of colour 2 in the bottom
    // row, third column.
    const char* Goal;
    const char* Start;
    SolverStatusEnum Status;
    int NbMoves;  // for Solved
    const char* MessagePart;
};

// Empty, as the cases are passed in as parameters; each case's Name becomes part of its test's
// name and so has to be unique.
class LevelSolverCaseTests : public testing::TestWithParam<SolverCase> {};

TEST_P(LevelSolverCaseTests, GivesTheExpectedOutcome) {
    const SolverCase& c = GetParam();
    const CampaignLevel level = MakeLevel(c.NbRows, c.NbCols, c.Goal, c.Start);
    const SolverResult result = LevelSolver().Solve(level);
    EXPECT_EQ(result.Status, c.Status) << result.Message;
    // Looks for a part of the message only, so the rest of its wording is free to change.
    EXPECT_NE(result.Message.find(c.MessagePart), std::string::npos) << result.Message;
    if (c.Status == SolverStatusEnum::Solved) {
        EXPECT_EQ(result.ShortestSolution.NbMoves(), c.NbMoves)
            << result.ShortestSolution.Serialize();
        if (c.NbMoves > 0) {
            EXPECT_TRUE(BoardRules::CheckSolution(level, result.ShortestSolution).Solves);
        }
    }
}

// Rows are listed from row 0 (the bottom one).
INSTANTIATE_TEST_SUITE_P(
    Cases, LevelSolverCaseTests,
    testing::Values(
        // Tutorial board: red (2) and yellow (1) aliens, three moves at best.
        SolverCase{"Tutorial", 4, 3,
                   "..2"
                   "..."
                   "..1"
                   "...",
                   "..."
                   "2.."
                   "..."
                   ".1.",
                   SolverStatusEnum::Solved, 3, ""},
        SolverCase{"AlreadyWon", 3, 3,
                   "1.."
                   "..."
                   "..1",
                   "1.."
                   "..."
                   "..1",
                   SolverStatusEnum::Solved, 0, ""},
        // The only way home is the teleport: every slide drops the alien into a black hole.
        SolverCase{"TeleportOnly", 3, 3,
                   "t  "
                   " 0 "
                   " .t",
                   "0.."
                   "..."
                   "...",
                   SolverStatusEnum::Solved, 3, ""},
        // Same board without teleports: all reachable positions are searched.
        SolverCase{"Trapped", 3, 3,
                   ".  "
                   " 0 "
                   " ..",
                   "0.."
                   "..."
                   "...",
                   SolverStatusEnum::NoSolution, 0, "positions reachable"},
        SolverCase{"ColoursDoNotMatch", 3, 3,
                   "1.2"
                   "..."
                   "...",
                   "1.1"
                   "..."
                   "...",
                   SolverStatusEnum::NoSolution, 0, "colour 1"},
        SolverCase{"StartsInBlackhole", 3, 3,
                   "1 1"
                   "..."
                   "...",
                   ".11"
                   "..."
                   "...",
                   SolverStatusEnum::NoSolution, 0, "black hole"},
        SolverCase{"TooManyRows", 12, 3, "1..................................1",
                   "..1.................................1", SolverStatusEnum::InvalidLevel, 0,
                   "outside the game's limits"},
        SolverCase{"NoAlien", 3, 3, "1........", ".........", SolverStatusEnum::InvalidLevel, 0,
                   "no alien"},
        SolverCase{"UnknownAlien", 3, 3, "1........", "t........", SolverStatusEnum::InvalidLevel,
                   0, "unknown alien character"}),
    [](const testing::TestParamInfo<SolverCase>& info) { return info.param.Name; });

// MakeLevel gives both matrices the same size, so the start is replaced by one with 4 rows and 12
// cells. Each matrix is well formed by itself; only the pair is refused.
TEST(LevelSolverTests, RefusesMatricesOfDifferentSizes) {
    CampaignLevel level = MakeLevel(3, 3, "1.1......", ".11......");
    level.StartMatrix = ItemMatrix<Passenger>(4, 3, ".11.........");
    const SolverResult result = LevelSolver().Solve(level);
    EXPECT_EQ(result.Status, SolverStatusEnum::InvalidLevel);
    EXPECT_EQ(result.Message, "the start and goal matrices differ in size");
}

TEST(LevelSolverTests, StopsCleanlyAtTheStateLimit) {
    // Scattered aliens on a large board: far more positions than the limit allows.
    const CampaignLevel level = MakeLevel(6, 5,
                                          "01234"
                                          "....."
                                          "....."
                                          "....."
                                          "....."
                                          "43210",
                                          "....."
                                          "1.3.0"
                                          ".4..."
                                          "2..1."
                                          "..0.3"
                                          "4.2..");
    SolverLimits limits;
    // Small enough to be reached quickly, well before the search could finish.
    limits.MaxStates = 5000;
    const SolverResult result = LevelSolver(limits).Solve(level);
    EXPECT_EQ(result.Status, SolverStatusEnum::LimitReached);
    EXPECT_NE(result.Message.find("limit of 5000 states"), std::string::npos) << result.Message;
    // The limit is a ceiling: the count of explored states may not go past it, even by the last
    // step.
    EXPECT_LE(result.NbStatesExplored, 5000u);
    EXPECT_GT(result.PeakMemoryBytes, 0u);
}

// The board is the one used for the state limit, too large to be solved before a limit is noticed.
TEST(LevelSolverTests, StopsCleanlyAtTheTimeLimit) {
    const CampaignLevel level = MakeLevel(6, 5,
                                          "01234"
                                          "....."
                                          "....."
                                          "....."
                                          "....."
                                          "43210",
                                          "....."
                                          "1.3.0"
                                          ".4..."
                                          "2..1."
                                          "..0.3"
                                          "4.2..");
    SolverLimits limits;
    // With no time allowed at all, the outcome does not depend on the speed of the machine.
    limits.MaxSeconds = 0.0;
    const SolverResult result = LevelSolver(limits).Solve(level);
    EXPECT_EQ(result.Status, SolverStatusEnum::LimitReached);
    EXPECT_NE(result.Message.find("stopped at the limit of 0 seconds"), std::string::npos)
        << result.Message;
}

TEST(LevelSolverTests, ReportsEachCompletedLayer) {
    int nbLayers = 0;
    int lastTotalDepth = 0;
    // The empty braces keep the default limits. The callback gets the depth reached from each
    // side, and it writes to the two counters by reference, so they are declared before the
    // solver.
    const LevelSolver solver({}, [&](int forwardDepth, int backwardDepth, std::uint64_t) {
        ++nbLayers;
        lastTotalDepth = forwardDepth + backwardDepth;
    });
    // This overload takes the sizes and both strings directly, goal before start. The board is the
    // tutorial one, whose shortest solution has three moves.
    const SolverResult result = solver.Solve(4, 3,
                                             "..2"
                                             "..."
                                             "..1"
                                             "...",
                                             "..."
                                             "2.."
                                             "..."
                                             ".1.");
    ASSERT_EQ(result.Status, SolverStatusEnum::Solved);
    // The last layer ends in the meeting, which is not reported as a completed layer.
    EXPECT_EQ(nbLayers, 2);
    // Forward and backward depth together give the moves covered so far: two after the second
    // layer, one less than the solution's three.
    EXPECT_EQ(lastTotalDepth, 2);
}
