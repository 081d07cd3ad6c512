/*
 * Checks two decisions of play against tables of cases: which slide or highlight change a finger's
 * position asks for, and what follows a move. A gesture keeps state, so Begin must come before
 * Follow and Reset ends it. A verdict comes from one call, given the board after the move, the
 * goal, the move count and the thresholds.
 */
#include <gtest/gtest.h>

#include "play/MoveVerdict.h"
#include "play/SlideGesture.h"

namespace {

TEST(SlideGesture, SlidesOnlyBeyondHalfAColumnAlongOneAxis) {
    struct Case {
        const char* name;
        engine::Vec2 to;    // the finger's position; the touch began at (0, 0) on column 2, row 1
        const char* slide;  // the move's text, "" for none
        bool removesRow, removesCol;
    };
    // Columns of 100 units: the slide distance is 50, the highlight-cancelling distance 15.
    const Case cases[] = {
        {"exactly half a column right", {50, 0}, "", false, true},
        {"a little more right", {50.5f, 0}, "R1", false, false},
        {"left", {-51, 10}, "L1", false, false},
        {"up", {0, 51}, "U2", false, false},
        {"down", {-49, -51}, "D2", false, false},
        {"exactly half a column up", {0, 50}, "", true, false},
        {"diagonal beyond both", {60, 60}, "", false, false},
        {"leaving the row upward", {5, 16}, "", true, false},
        {"leaving the column sideways", {16, 5}, "", false, true},
        {"barely moved", {10, 10}, "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SlideGesture gesture;
        // Begin takes the column before the row; a horizontal slide then names the row, as in
        // "R1", and a vertical one the column, as in "U2".
        gesture.Begin(2, 1, {0, 0});
        const SlideGesture::Step step = gesture.Follow(c.to, 100);
        EXPECT_EQ(step.Slide ? step.Slide->Serialize() : std::string(), c.slide);
        // A step that slides asks for no highlight change: (-51, 10) gives "L1" with both flags
        // false, while (50, 0), just short of a slide, drops the column's highlight.
        EXPECT_EQ(step.RemoveRowHighlight, c.removesRow);
        EXPECT_EQ(step.RemoveColHighlight, c.removesCol);
    }
}

TEST(SlideGesture, FollowsNothingOnceReset) {
    SlideGesture gesture;
    EXPECT_FALSE(gesture.Follow({100, 0}, 100).Slide);
    gesture.Begin(0, 3, {10, 10});
    EXPECT_TRUE(gesture.IsMovingItem());
    EXPECT_EQ(gesture.InitialCoordinates(), std::make_pair(0, 3));
    gesture.Reset();
    EXPECT_FALSE(gesture.IsMovingItem());
    EXPECT_FALSE(gesture.InitialPosition());
    // From the start at (10, 10) this is 190 to the right, well beyond 50, so only the reset keeps
    // it from sliding.
    EXPECT_FALSE(gesture.Follow({200, 10}, 100).Slide);
}

// One row of four cells: goal "0 t1" (ship 0, black hole, teleport, ship 1).
struct VerdictCase {
    const char* name;
    const char* aliens;
    int nbMoves;
    bool hasMoveLimit;
    MoveVerdict::Outcome outcome;
    bool shakesIcon, shakesHint;
};

TEST(MoveVerdict, DecidesWhatFollowsAMove) {
    using Outcome = MoveVerdict::Outcome;
    // Limit 8, warning above 6, hint suggestion above 7.
    const MoveVerdict::Thresholds thresholds{8, 6, 7};
    const VerdictCase cases[] = {
        {"all couples", "0..1", 3, true, Outcome::Won, false, false},
        {"all couples on the limit", "0..1", 8, true, Outcome::ReachedMoveLimit, false, false},
        {"a fall on the limit", "01..", 8, true, Outcome::FellIntoBlackhole, false, false},
        {"an alien on a teleport", "0.11", 3, true, Outcome::GoesOn, false, false},
        {"an empty ship", "0...", 2, true, Outcome::GoesOn, false, false},
        {"wrong colours", "1..0", 7, true, Outcome::GoesOn, true, false},
        {"the limit without a win", "1..0", 8, true, Outcome::ReachedMoveLimit, false, false},
        {"past the limit in the editor's test", "1..0", 9, false, Outcome::GoesOn, true, true},
        {"a win in the editor's test", "0..1", 12, false, Outcome::WonWithoutLimit, false, false},
    };
    const ItemMatrix<Vehicle> goal(1, 4, "0 t1");
    for (const VerdictCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ItemMatrix<Passenger> board(1, 4, c.aliens);
        // The cases on move 8 show the precedence: a fall comes before the limit, and the limit
        // before a win, so ReachedMoveLimit alone does not tell whether the level was won. The
        // shakes belong to games that go on: 7 is above 6 and shakes the icon, but it is not above
        // 7, so the hint button shakes only in the case of 9 moves without a limit.
        const MoveVerdict verdict =
            MoveVerdict::Judge(board, goal, c.nbMoves, thresholds, c.hasMoveLimit);
        EXPECT_EQ(verdict.Result, c.outcome);
        EXPECT_EQ(verdict.ShakeGradeIcon, c.shakesIcon);
        EXPECT_EQ(verdict.ShakeHintButton, c.shakesHint);
    }
}

TEST(MoveVerdict, ASolutionOfTwoMovesNeverSuggestsAHint) {
    // Limit 4, warning above 2, hint suggestion above 4: the game ends first.
    const MoveVerdict::Thresholds thresholds{4, 2, 4};
    const ItemMatrix<Vehicle> goal(1, 3, "01.");
    // The aliens stand in each other's ships, so no count wins. Move 2 is not above the warning of
    // 2, move 3 is, and move 4 ends the game before the count can exceed 4.
    const ItemMatrix<Passenger> board(1, 3, "10.");
    EXPECT_FALSE(MoveVerdict::Judge(board, goal, 2, thresholds, true).ShakeGradeIcon);
    const MoveVerdict third = MoveVerdict::Judge(board, goal, 3, thresholds, true);
    EXPECT_TRUE(third.ShakeGradeIcon);
    EXPECT_FALSE(third.ShakeHintButton);
    EXPECT_EQ(MoveVerdict::Judge(board, goal, 4, thresholds, true).Result,
              MoveVerdict::Outcome::ReachedMoveLimit);
}

}  // namespace
