/*
 * Checks the rules of play on small boards written as text: when a board is won, which moves are
 * refused, what teleports and black holes do, and whether a solution solves a level. A position is
 * a pair of matrices of the same size, the goal holding ships (digits), teleports (t) and black
 * holes (spaces), the board holding the aliens. Cells are named (row, column) with row 0 at the
 * bottom, so character 5 of a three-column text, counted from 0, is (1,2).
 */
#include "model/BoardRules.h"

#include <gtest/gtest.h>

#include "model/CampaignLevel.h"

namespace {

using BoardRules::CheckForCouplesMatches;

struct Case {
    const char* goal;
    const char* board;
    bool won;
};

// 2 x 2 boards, text in storage order.
TEST(BoardRules, WinTest) {
    const Case cases[] = {
        {"12..", "12..", true},  {"12..", "21..", false},  // wrong colours
        {"12..", "1...", false},                           // an empty ship
        {"1t..", "11..", false},                           // an alien on a teleport
        {"1...", "1.1.", false},                           // an alien on empty ground
        {"1 t.", "1...", true},  // black holes and teleports need no alien
        {"11..", "11..", true},
    };
    for (const Case& c : cases) {
        const ItemMatrix<Vehicle> goal(2, 2, c.goal);
        const ItemMatrix<Passenger> board(2, 2, c.board);
        EXPECT_EQ(CheckForCouplesMatches(board, goal), c.won) << c.goal << " / " << c.board;
    }
}

// An empty answer means the move is allowed; otherwise the text gives the reason for the refusal.
TEST(BoardRules, MovesThatAreRefused) {
    // Teleports at (0,0) and (2,1), one alien at (0,2). Row 0 and column 2 can therefore slide,
    // while row 1 and column 0 hold nobody.
    const ItemMatrix<Vehicle> goal(3, 3, "t.1 ...t.");
    const ItemMatrix<Passenger> board(3, 3, "..1......");
    EXPECT_EQ(BoardRules::WhyMoveIsRefused(board, goal, Move('R', 0)), "");
    EXPECT_EQ(BoardRules::WhyMoveIsRefused(board, goal, Move('U', 2)), "");
    EXPECT_NE(BoardRules::WhyMoveIsRefused(board, goal, Move('R', 1)), "") << "empty row";
    EXPECT_NE(BoardRules::WhyMoveIsRefused(board, goal, Move('D', 0)), "") << "empty column";
    EXPECT_NE(BoardRules::WhyMoveIsRefused(board, goal, Move('R', 3)), "") << "outside";
    EXPECT_NE(BoardRules::WhyMoveIsRefused(board, goal, Move('L', -1)), "") << "unreadable index";
    EXPECT_NE(BoardRules::WhyMoveIsRefused(board, goal, Move('T', 0)), "")
        << "nobody on a teleport";
    // A teleport move needs an alien on a teleport and a second teleport to go to; the two checks
    // below differ in the latter alone.
    const ItemMatrix<Passenger> onTeleport(3, 3, "1........");
    EXPECT_EQ(BoardRules::WhyMoveIsRefused(onTeleport, goal, Move('T', 0)), "");
    EXPECT_NE(BoardRules::WhyMoveIsRefused(onTeleport, ItemMatrix<Vehicle>(3, 3, "t........"),
                                           Move('T', 0)),
              "")
        << "one teleport cell";
}

TEST(BoardRules, TeleportAndBlackHoles) {
    const ItemMatrix<Vehicle> goal(2, 3, "t 1..t");
    ItemMatrix<Passenger> board(2, 3, "1.....");
    EXPECT_TRUE(BoardRules::IsAPassengerOnATeleport(board, goal));
    BoardRules::ApplyMove(board, goal, Move(MoveTypeEnum::Teleport));
    EXPECT_EQ(board.Serialize(), ".....1");
    EXPECT_FALSE(BoardRules::HasPassengerFallenIntoBlackhole(board, goal));
    // From (1,2) the alien wraps round to (1,0), drops to (0,0) and slides right onto the black
    // hole at (0,1).
    board.MoveRight(1);
    board.MoveUp(1);  // column 1 is empty: nothing moves
    EXPECT_EQ(board.Serialize(), "...1..");
    board.MoveDown(0);
    board.MoveRight(0);
    EXPECT_TRUE(BoardRules::HasPassengerFallenIntoBlackhole(board, goal));
}

// Builds a 3 x 3 level from two texts of nine characters, the goal and the aliens' start.
CampaignLevel MakeLevel(const char* goal, const char* start) {
    CampaignLevel level;
    level.Deserialize(nlohmann::json{
        {"N", 1}, {"WI", 1}, {"NR", 3}, {"NC", 3}, {"GM", goal}, {"SM", start}, {"S", ""}});
    return level;
}

TEST(BoardRules, CheckSolution) {
    // Goal: a red ship at (0,0); black hole at (0,2). Alien starts at (1,0).
    const CampaignLevel level = MakeLevel("0. ......", "...0.....");
    const struct {
        const char* solution;
        bool solves;
        // Index of the move that was refused, lost an alien or came after the win; -1 when the
        // level is solved and also when the moves run out without a win.
        int failedMove;
    } cases[] = {
        {"D0", true, -1},     {"U0U0", true, -1},  // wraps around
        {"D0U0D0", false, 0},                      // won after the first move already
        {"L1D2", false, 1},                        // into the black hole at (0,2)
        {"R0", false, 0},                          // empty row
        {"R1", false, -1},                         // not won at the end
        {"", false, -1},      {"T0", false, 0},
    };
    for (const auto& c : cases) {
        const auto check = BoardRules::CheckSolution(level, Solution(c.solution));
        EXPECT_EQ(check.Solves, c.solves) << c.solution << ": " << check.Reason;
        EXPECT_EQ(check.FailedMoveIndex, c.failedMove) << c.solution << ": " << check.Reason;
        EXPECT_EQ(check.Reason.empty(), c.solves) << c.solution;
    }
}

TEST(BoardRules, CheckSolutionWithTeleport) {
    // Teleports at (0,1) and (2,2); the ship at (2,1).
    const CampaignLevel level = MakeLevel(".t.....0t", ".0.......");
    // T0 carries the alien from (0,1) to (2,2) and L2 brings it onto the ship at (2,1). U1U1
    // climbs there directly, but after a single U1 it stands at (1,1), where T0 has no teleport to
    // use.
    EXPECT_TRUE(BoardRules::CheckSolution(level, Solution("T0L2")).Solves);
    EXPECT_TRUE(BoardRules::CheckSolution(level, Solution("U1U1")).Solves);
    EXPECT_FALSE(BoardRules::CheckSolution(level, Solution("U1T0")).Solves);
}

}  // namespace
