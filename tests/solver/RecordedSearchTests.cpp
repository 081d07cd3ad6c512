/*
 * Holds the level solver to recorded results, so that a change in what it counts or which solution
 * it picks is noticed. One table covers the levels shipped with the game, read from the assets
 * folder; the other gives boards directly as strings, each with its own state limit. The tests
 * solve each entry and compare the status, the number of states explored and the solution or
 * message. Both run with one thread and with four against the same values, so a result that varies
 * with the thread count fails.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "model/CampaignLevel.h"
#include "solver/LevelSolver.h"

// Searches recorded from the solver before its tables were packed and its layers shared between
// threads: the same positions counted and the same solution chosen, whatever the number of threads.
namespace {

// One shipped level and the search it must reproduce. There is no status here, because each of
// these levels has to be solved.
struct RecordedShippedLevel {
    // Serves as the label in a failure and as the path below assets/Levels, so it must match the
    // file's name.
    const char* Name;
    // Compared for equality, not as an upper bound: a search that explores fewer positions fails
    // too, even with the right solution.
    std::uint64_t NbStates;
    // Two characters a move, a letter and an index: "R3L1D2" is the three moves R3, L1 and D2. On
    // some eleven-row boards of the second table the index passes 9 and still takes one character,
    // as in LA. Among equally short solutions, this fixes the one to return.
    const char* Solution;
};

// Thirty rows for each of three worlds, tied to the content of the level files: an edited level
// may need a newly recorded row. T0 occurs in each World3 solution and in none of the others here,
// so among the shipped levels those rows are the ones whose solutions use that move.
const RecordedShippedLevel SHIPPED_LEVELS[] = {
    {"World1/1", 38, "R3L1D2"},
    {"World1/2", 10, "U2L1"},
    {"World1/3", 13, "D1R3"},
    {"World1/4", 33, "L0D2L1"},
    {"World1/5", 59, "L1U2U1"},
    {"World1/6", 45, "D2D1L3"},
    {"World1/7", 78, "L0U1U1L1"},
    {"World1/8", 89, "L0R1D2L1"},
    {"World1/9", 177, "L2L2U1D0"},
    {"World1/10", 184, "U1U1R2U0"},
    {"World1/11", 260, "L2D0R1D2D1"},
    {"World1/12", 813, "L1D3U1R3U1"},
    {"World1/13", 396, "R1R2U3R2R1"},
    {"World1/14", 218, "L0L0L2R3D1"},
    {"World1/15", 832, "L1L1R4D3U2R3"},
    {"World1/16", 1596, "D0U2U2R4L2L1"},
    {"World1/17", 1748, "L2D1D2D2L2D3"},
    {"World1/18", 1921, "L5L5U1L5D4D0"},
    {"World1/19", 2171, "L5U0L2U4U2D1"},
    {"World1/20", 2054, "L3D1D1R4R4R1L0"},
    {"World1/21", 5062, "R3D1U2L4D1R1R1"},
    {"World1/22", 3522, "U0U1D4L2R0U2R1"},
    {"World1/23", 15043, "D0U3R4D1L5D4U2"},
    {"World1/24", 7813, "D1L2D1L0D4D4D3"},
    {"World1/25", 7905, "U1R5U3U3R3D1L1"},
    {"World1/26", 13209, "U1R5U1R0D3D3U1R0"},
    {"World1/27", 19837, "D1U4U4R3R3U3U1L0"},
    {"World1/28", 18539, "R0L2D2L2L3D4D3L3"},
    {"World1/29", 17274, "R4U4R1U3L6R4R4L2"},
    {"World1/30", 27360, "R3U3U3D4R1D2L6R4"},
    {"World2/1", 15, "L2D2"},
    {"World2/2", 14, "U1U1"},
    {"World2/3", 14, "L0U0R0"},
    {"World2/4", 23, "U2U1R1"},
    {"World2/5", 37, "R2R2D0"},
    {"World2/6", 65, "L2U2U1L3"},
    {"World2/7", 43, "L0L1D0D0"},
    {"World2/8", 93, "R2R4R4U1"},
    {"World2/9", 54, "R0L1L2U0"},
    {"World2/10", 196, "R0D2R2D1D1"},
    {"World2/11", 274, "R1L3U3L1U2"},
    {"World2/12", 290, "D2R2L0U3D0"},
    {"World2/13", 199, "L1D2R4R4L1"},
    {"World2/14", 364, "R1L2D0U3D2R1"},
    {"World2/15", 329, "L3U2R1U1R0R0"},
    {"World2/16", 650, "L1R3U3D1L3U0"},
    {"World2/17", 1142, "L4U0L5L2D2D2"},
    {"World2/18", 1118, "L0D0D1R0L4D1R1"},
    {"World2/19", 1893, "L5U3L2L2U1R3U2"},
    {"World2/20", 1414, "U2U2D4L4L4D2R2"},
    {"World2/21", 3527, "R2L3D0D0D2D0L5"},
    {"World2/22", 3739, "D2R5U4R1L2D4U3"},
    {"World2/23", 5973, "U3U3R0L5D2L4R3R3"},
    {"World2/24", 3818, "L2L4L4U2L4U2L3U0"},
    {"World2/25", 6869, "U0R3D2L1U3L5L1L1"},
    {"World2/26", 5616, "L3U0U4L4L6U1U1L4"},
    {"World2/27", 5542, "U1L2U2U4L6D1D1R2"},
    {"World2/28", 7418, "L0L1R5U4L1U4D0L4L4"},
    {"World2/29", 11011, "U4L4U0R5L4U4R1D0L0"},
    {"World2/30", 7106, "L5L6U4L0U3R2D1L2L1"},
    {"World3/1", 12, "T0R1"},
    {"World3/2", 13, "T0L2"},
    {"World3/3", 37, "D1T0D0"},
    {"World3/4", 26, "R1T0R1"},
    {"World3/5", 35, "T0D3D2"},
    {"World3/6", 85, "L2L3T0U2"},
    {"World3/7", 66, "L0T0D2L2"},
    {"World3/8", 168, "R2T0L2D0"},
    {"World3/9", 386, "T0R2D2D2U0"},
    {"World3/10", 350, "T0D2U0R2U1"},
    {"World3/11", 308, "U1L1U2T0L4"},
    {"World3/12", 374, "T0R3R0D1L2"},
    {"World3/13", 1291, "T0D1L2D3L2D2"},
    {"World3/14", 1185, "D0U2T0R0D2L1"},
    {"World3/15", 758, "R0R1R2T0U2R2"},
    {"World3/16", 1386, "D0D4T0R5R0R0"},
    {"World3/17", 4151, "D3T0R3L1R0U3U3"},
    {"World3/18", 3938, "L2D1T0D3D3U2U0"},
    {"World3/19", 3528, "U0U0T0D1D3D3L3"},
    {"World3/20", 1838, "U0U0T0U3D0D0R3"},
    {"World3/21", 10470, "U0R0T0U3U2U2U1R2"},
    {"World3/22", 4162, "D3R4U3T0U3L0D4L3"},
    {"World3/23", 10912, "L3R5U3T0L5L1D4D3"},
    {"World3/24", 6456, "R0R1R1R3T0U4D3L5"},
    {"World3/25", 44705, "R4D2R1D1R5T0D0D0R3"},
    {"World3/26", 25064, "U2L2L2R4T0R3U3D2D2"},
    {"World3/27", 15525, "U3U4T0D2R2D1U0R5R1"},
    {"World3/28", 34237, "U0L3U2T0R6R6D0R6D0"},
    {"World3/29", 147658, "L1R4U3R4D0R5U2T0L0D0"},
    {"World3/30", 52258, "R2R3D2R5T0U2U0L4U1R6"},
};

// One board given as text, the limit to search under and the way the search must end. Such a
// search may end without a solution, so the status is recorded too.
struct RecordedSearch {
    // The text alone does not tell the shape: 18 characters can be 3 by 6 or 6 by 3, and the table
    // has both.
    int NbRows;
    int NbCols;
    // One character per cell, so the first entry has 18 for its 3 by 6 board. In this table a t or
    // a space occurs in goals only, while starts consist of dots and digits.
    const char* Goal;
    const char* Start;
    // The entries with 400000 all end below it, the largest at 198159. Of those with 20000, the 6
    // by 5 board runs into the limit and the others are solved before it.
    std::uint64_t MaxStates;
    SolverStatusEnum Status;
    // Recorded for unsolved boards as well. Where there is no solution it is larger than the
    // number in the message: the first such board counts 2125 states, but its message names the
    // 1316 reachable from the start. The message covers one end, while the search works from both
    // start and goal.
    std::uint64_t NbStates;
    // The solution when solved, else the message.
    const char* Outcome;
};

// Random boards of every size the game allows, shuffled from their goal, and a few without any
// solution.
const RecordedSearch GENERATED_LEVELS[] = {
    {3, 6, "...0..00.....0....", ".0......0....0..0.", 400000, SolverStatusEnum::Solved, 121,
     "D1U4L1L0"},
    {4, 6, "2........0..20....2.0.20", "...2220....2..0....0..0.", 400000, SolverStatusEnum::Solved,
     30562, "R0D2R1D5R3D4U1D0"},
    {8, 4, ".. ....0.1 .......t. 2..1...1.t2", "....2......0.......1....1...2..1", 400000,
     SolverStatusEnum::Solved, 18402, "R1L4L4R7D1L0L0D3D1"},
    {6, 3, ".  .2 ......02....", "......2........20.", 400000, SolverStatusEnum::Solved, 85,
     "D1R4D0R4R1"},
    {10, 4, "..............1....1.2.......0...  .202.", ".02....11..................2.0.2........",
     400000, SolverStatusEnum::Solved, 108240, "L2U3L7U3R9D2L6D1R7L3"},
    {4, 7, "....2..2.231.. ...2...0 1. .", "..2...22.0.1.......32...1...", 400000,
     SolverStatusEnum::Solved, 13196, "L2U2U3L2D3U1L0L0"},
    {6, 4, "...........1...1........", ".......1....1...........", 400000, SolverStatusEnum::Solved,
     14, "U3L3"},
    {7, 3, "...00.1. 2..02..1.2. ", "10..2....1022......0.", 400000, SolverStatusEnum::Solved, 4548,
     "L1L6U0L3U1U0R5"},
    {11, 6, ".....0...00........0..0...................0...........0.....0.....",
     "0.0.......0.........0........0...0........0.................0.....", 400000,
     SolverStatusEnum::Solved, 164775, "D5R3D3D3L0D1D1L9R3"},
    {3, 5, "t0.. t.1...... ", "...1..0........", 20000, SolverStatusEnum::Solved, 22, "L0D1U2"},
    {7, 6, "1......1.............02..............11...",
     "1.0....1...1..........2.........1.........", 400000, SolverStatusEnum::Solved, 7565,
     "D1U2R1U3U3D1R1"},
    {7, 6, "....2..0..2....t.2....0..0..0t1 ...1.. 2..",
     "..0........2....22..0......0.....211.....0", 400000, SolverStatusEnum::Solved, 70646,
     "L6U2U3L4R5D4D4L1"},
    {7, 4, ".1.0..1 0..2.0..1.t.t..0...1", "...00.1..1.2.........00..1.1", 400000,
     SolverStatusEnum::Solved, 1184, "U0D1D1R5L4"},
    {11, 7, "................0.......0...0......0.....0.0.0......................00..0....",
     ".........0.......0......0..........0..0..000................0.......0........", 400000,
     SolverStatusEnum::Solved, 49069, "U3L4U4D2D2D0R9"},
    {11, 5, ".....2.. ....22.. ...0t...01.1.........0...3.t3.... ...",
     "..........22...20....1...........10....03.......3......", 400000, SolverStatusEnum::Solved,
     51063, "L2R8U1D3R6D0R5L2"},
    {9, 3, ".....0.. .... .... 00....0.", "0...............0...0...0..", 400000,
     SolverStatusEnum::Solved, 83, "R0U1R8R1"},
    {5, 5, " 1t0.t...1...10.1...0..1.", ".111.0.........11.0..0...", 400000,
     SolverStatusEnum::Solved, 26889, "L1L4T0L1D3R3D2R2"},
    {11, 6, "........0..0...............................0..................0...",
     ".....0.......0...........................0......................0.", 400000,
     SolverStatusEnum::Solved, 2550, "R2D2U5LALAR7R7"},
    {7, 5, " .....t......t ......1.1...........", "...............1.........1.........", 400000,
     SolverStatusEnum::Solved, 81, "L3L3R5U3D1"},
    {6, 5, "t..113.22..0.2.2.........20.t.", "1.021..3..0.222......2........", 20000,
     SolverStatusEnum::LimitReached, 20000,
     "stopped at the limit of 20000 states after 20000 states, no solution of up to 6 moves"},
    {11, 5, "0...............0....................0...0.........0...",
     "..0........0..............................0.0..0.......", 400000, SolverStatusEnum::Solved,
     2596, "L0L0L9U1L8D3L7"},
    {5, 6, ".......0.....0................", ".........0....0...............", 400000,
     SolverStatusEnum::Solved, 24, "L2L1L1"},
    {9, 6, "..... .... .01...2...0.... .......0...................",
     ".............12....00.0...............................", 400000, SolverStatusEnum::Solved,
     14132, "L2U0L2D1L2U4U4R3D1"},
    {10, 6, "..........0.....t...............t....22...... .2.....0......",
     ".........0........................2..............2..02......", 400000,
     SolverStatusEnum::Solved, 9587, "D5R8D2U4L6D2L6R1"},
    {9, 4, "..........1. .1..0.........2.100..1.", ".........1....1.....2..0.....10..10.", 400000,
     SolverStatusEnum::Solved, 5332, "R8U0D3L6R4R4R2"},
    {9, 5, ".. ......1..1. ........0.2.0...0.1 .....1....",
     "....1...1..........02....0......0..1.1.......", 400000, SolverStatusEnum::Solved, 12260,
     "D2U3U4U0R6L4L2"},
    {7, 4, "..01..1. 1.1.1..1.....0..01.", "110....1..1..10.1.1.....0...", 400000,
     SolverStatusEnum::Solved, 55415, "L2D2L6U3L0D2L0D2"},
    {11, 7, "................0..0....1....33..0.............. ........0...................",
     "...............30..0..3..1......0......................0.....................", 400000,
     SolverStatusEnum::Solved, 3532, "R7R7U1L3U0R4"},
    {5, 6, "1.0t....1.0..1..... .0100t0. .", "..00....1.0001....1...1...0...", 400000,
     SolverStatusEnum::Solved, 5140, "D3U5U5D3U0U0"},
    {11, 4, ".. ......t...............1...0 ......0.t0..0",
     ".....0..................1...0..0..0.........", 20000, SolverStatusEnum::Solved, 11161,
     "L8U1U3T0U3RAU3R7R6"},
    {6, 3, ".... 11.1.....0...", ".0....11......1...", 400000, SolverStatusEnum::Solved, 94,
     "R0D2L2D2"},
    {3, 7, "0...1.02.....2 0.1..2", "022...0..1...0....1.2", 400000, SolverStatusEnum::Solved, 9964,
     "R1R1U1U2D4L1U3L1"},
    {7, 5, ".0..0..0.....1...1..0.10 ........1.", ".0.1..0....11.....1......0..0.0....", 400000,
     SolverStatusEnum::Solved, 46572, "L3L6D0D3U4R2U2R1"},
    {4, 4, "........00.000..", "..00.0......0..0", 400000, SolverStatusEnum::Solved, 337,
     "R0D3U1D0R3"},
    {11, 7, "..1..1.............t........ ..1.....10......1......t1............01.1.......",
     ".1.........1...................1......10.....1.......1.......1...01..........", 400000,
     SolverStatusEnum::Solved, 5503, "R0L5U5R9R1D5"},
    {9, 4, "..1...0.01...0..1....... ..t....t1..", "...........01...10.0......1......1..", 400000,
     SolverStatusEnum::Solved, 198159, "R3U2R8U2D3L1D3R2D1L8"},
    {7, 4, "......20....0..1...0....0..1", ".....0.0...2...1.01.......0.", 400000,
     SolverStatusEnum::Solved, 100502, "L4U1L2L6D2L5L4U0L6"},
    {11, 5, ".t.........0... ...2.20..2........t..0.0. ...23.0......",
     ".0........0..2....0..2.....0..2............0..3...2....", 400000, SolverStatusEnum::Solved,
     59851, "R2D0U2L3T0U4U3U2"},
    {8, 6, ".................0.1..1.. ...............0......",
     "............1....1.....0.......0................", 400000, SolverStatusEnum::Solved, 2722,
     "L5U0L2D5R3U4L6"},
    {8, 6, "...... ..0.20.2..1....................... ...2. ",
     ".....2..0.0....2.1..........................2...", 20000, SolverStatusEnum::Solved, 4656,
     "L1U1U5R3D0R7L2"},
    {4, 4, "01....0  0 .0.. ", "..100......0..0.", 400000, SolverStatusEnum::NoSolution, 2125,
     "no solution: all 1316 positions reachable from the start were searched"},
    {5, 5, ". 0.  0...1.... 11.. ....", "0..0.....1...11..........", 400000,
     SolverStatusEnum::NoSolution, 23925,
     "no solution: all 15500 positions reachable from the start were searched"},
    {6, 4, "1.1... ........  . 0.11 ", "...11..1...1.....0......", 400000,
     SolverStatusEnum::NoSolution, 4475,
     "no solution: all 3059 positions reachable from the goal were searched"},
    {4, 4, "..1  .0..0.  1 0", "00.....11.0.....", 400000, SolverStatusEnum::NoSolution, 2550,
     "no solution: all 1254 positions reachable from the goal were searched"},
};

// Loads the whole file as text and parses it. A file that does not open gives an empty text, which
// goes to Deserialize as it is.
CampaignLevel ReadShippedLevel(const std::string& name) {
    // QUOXLE_SOURCE_DIR has to be set, since std::string cannot be built from the null pointer
    // getenv returns otherwise. The name is appended without an extension.
    std::ifstream in(std::string(std::getenv("QUOXLE_SOURCE_DIR")) + "/assets/Levels/" + name);
    std::ostringstream text;
    text << in.rdbuf();
    CampaignLevel level;
    level.Deserialize(text.str());
    return level;
}

// The parameter is the number of threads. It reaches the solver through Limits alone, so a test
// that made its own limits would run twice in the same way.
class RecordedSearchTests : public testing::TestWithParam<int> {
protected:
    // The default comes from a fresh SolverLimits and not from a number written here, so the
    // shipped levels run under the solver's own limit and follow it when it changes.
    SolverLimits Limits(std::uint64_t maxStates = SolverLimits{}.MaxStates) const {
        SolverLimits limits;
        limits.MaxStates = maxStates;
        limits.NbThreads = GetParam();
        return limits;
    }
};

}  // namespace

TEST_P(RecordedSearchTests, ShippedLevelsCountTheSameStatesAndFindTheSameSolutions) {
    // One solver serves all the levels, so Solve must start afresh at each call: positions left
    // from one level would falsify the count of the next.
    const LevelSolver solver(Limits());
    for (const RecordedShippedLevel& recorded : SHIPPED_LEVELS) {
        SCOPED_TRACE(recorded.Name);
        const SolverResult result = solver.Solve(ReadShippedLevel(recorded.Name));
        // Leaves the test at the first unsolved level, because the solution compared below means
        // something only after a solved search. The levels after it are then not checked.
        ASSERT_EQ(result.Status, SolverStatusEnum::Solved) << result.Message;
        EXPECT_EQ(result.NbStatesExplored, recorded.NbStates);
        EXPECT_EQ(result.ShortestSolution.Serialize(), recorded.Solution);
    }
}

TEST_P(RecordedSearchTests, GeneratedLevelsCountTheSameStatesAndEndTheSameWay) {
    for (const RecordedSearch& recorded : GENERATED_LEVELS) {
        // These boards have no names, so goal and start identify them. The quotes make a space at
        // either end visible.
        SCOPED_TRACE(std::string("goal '") + recorded.Goal + "' start '" + recorded.Start + "'");
        // A new solver for each entry, because the limit is given at construction and differs
        // between entries.
        const SolverResult result =
            LevelSolver(Limits(recorded.MaxStates))
                .Solve(recorded.NbRows, recorded.NbCols, recorded.Goal, recorded.Start);
        // Comes first, because the status decides which text is compared below.
        ASSERT_EQ(result.Status, recorded.Status) << result.Message;
        // On the board that reaches its limit the count must be exactly 20000, so several threads
        // may not report even one state beyond it.
        EXPECT_EQ(result.NbStatesExplored, recorded.NbStates);
        // Chooses the text that Outcome holds for this status. For an unsolved board the full
        // message is compared, so a change in its wording fails here as well as a change in its
        // numbers.
        EXPECT_EQ(result.Status == SolverStatusEnum::Solved ? result.ShortestSolution.Serialize()
                                                            : result.Message,
                  recorded.Outcome);
    }
}

// Runs both tests once per thread count. The tables have no column for threads, so one and four
// have to give identical results.
INSTANTIATE_TEST_SUITE_P(Threads, RecordedSearchTests, testing::Values(1, 4),
                         [](const testing::TestParamInfo<int>& info) {
                             // Ends the test names in 1Threads and 4Threads instead of the default
                             // indices 0 and 1. GoogleTest requires these suffixes to be unique
                             // and made of letters, digits and underscores.
                             return std::to_string(info.param) + "Threads";
                         });
