/*
 * Checks the calculations behind what the player sees and hears during play: the score box, the
 * size and place of the board, the hint arrows and the sounds of a move. Each takes plain values
 * and returns a result to compare, so no page or stage is needed. The arrows are computed from a
 * BoardGeometry, and the sounds take their random numbers from a function that the tests replace
 * with a fixed list.
 */
#include <gtest/gtest.h>

#include <deque>

#include "play/HintArrows.h"
#include "play/MoveSoundEffect.h"
#include "play/ScoreBoxState.h"
#include "views/BoardGeometry.h"

namespace {

TEST(ScoreBoxState, CampaignIconFollowsTheBestReachableGrade) {
    // A 4-move solution: medal up to the 3rd move, star after the 4th, the limit after the 5th.
    const ScoreBoxState::Thresholds thresholds{4, 5, 8, 4};
    const struct {
        int moves, target, color;
        const char* icon;
    } cases[] = {{0, 4, 2, "score_box_Badge"},
                 {3, 4, 2, "score_box_Badge"},
                 {4, 5, 1, "score_box_Star"},
                 {5, 8, 4, "score_box_Death"},
                 {7, 8, 4, "score_box_Death"}};
    // The icon drops a grade once the count reaches that grade's last winning move: after 3 moves
    // the 4th can still earn the medal, after 4 the best left is the star at 5, and after 5 the
    // target is the limit of 8.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.moves);
        const ScoreBoxState state =
            ScoreBoxState::For(LevelTypeEnum::Campaign, c.moves, thresholds);
        EXPECT_EQ(state.Target, c.target);
        EXPECT_EQ(state.LevelColorIndex, c.color);
        EXPECT_EQ(state.IconElement, c.icon);
    }
}

TEST(ScoreBoxState, ChallengeShowsTheSolutionUpToItsLength) {
    const ScoreBoxState::Thresholds thresholds{5, 6, 10, 5};
    const ScoreBoxState fifth = ScoreBoxState::For(LevelTypeEnum::Challenge, 5, thresholds);
    EXPECT_EQ(fifth.Target, 5);
    EXPECT_EQ(fifth.LevelColorIndex, -1);
    EXPECT_EQ(fifth.IconElement, "score_box_Challenge");
    // The challenge box changes when the count exceeds 5, whereas the campaign box changes as soon
    // as the count reaches its target.
    const ScoreBoxState sixth = ScoreBoxState::For(LevelTypeEnum::Challenge, 6, thresholds);
    EXPECT_EQ(sixth.Target, 10);
    EXPECT_EQ(sixth.IconElement, "score_box_Death");
}

TEST(BoardGeometry, CellsFitTheScreenAndRiseInTallBarWorlds) {
    const struct {
        int rows, cols, world;
        float cell;
        bool raised;
    } cases[] = {{3, 3, 1, 210, false}, {11, 7, 1, 90, false},    {11, 7, 3, 910.0f / 11, true},
                 {10, 7, 3, 90, false}, {6, 4, 2, 157.5f, false}, {11, 3, 2, 90, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.rows) + "x" + std::to_string(c.cols) + " world " +
                     std::to_string(c.world));
        // The expected cells agree with 630 units shared by the columns (630 / 4 = 157.5) unless
        // the rows need smaller ones: 990 / 11 = 90 for 11 x 3, and 910 / 11 in world 3. Ten rows
        // there would allow 91, so the columns' 90 holds.
        const BoardGeometry board = BoardGeometry::Fixed(c.rows, c.cols, c.world);
        EXPECT_FLOAT_EQ(board.ColSize, c.cell);
        EXPECT_FLOAT_EQ(board.RowSize, c.cell);
        EXPECT_EQ(board.IsRaised, c.raised);
        // Centred horizontally, vertically on -cell / 2 before the raise.
        const engine::Vec2 first = board.CellCentre(0, 0);
        const engine::Vec2 last = board.CellCentre(c.rows - 1, c.cols - 1);
        EXPECT_NEAR(first.x + last.x, 0, 1e-3);
        EXPECT_NEAR((first.y + last.y) / 2, -c.cell / 2 + (c.raised ? 33 : 0), 1e-3);
    }
    // A cell is 910 / 11, about 82.7, and the frame adds 28 in width and 25 in height. Its centre
    // lies half a cell below zero, lowered by 4 more and raised by 33.
    const BoardGeometry raised = BoardGeometry::Fixed(11, 7, 3);
    EXPECT_FLOAT_EQ(raised.FrameSize.x, 7 * 910.0f / 11 + 28);
    EXPECT_FLOAT_EQ(raised.FrameSize.y, 910 + 25);
    EXPECT_FLOAT_EQ(raised.FrameCentre.y, -910.0f / 22 - 4 + 33);
}

TEST(HintArrows, ASlideShowsOneArrowPerSquarePointingTheWayItGoes) {
    const BoardGeometry board = BoardGeometry::Fixed(3, 3, 1);  // cells of 210, row 0 at -315
    const std::vector<HintArrow> right =
        HintArrow::For(Move(DirectionEnum::Right, 0), board, {0, 140}, -420);
    ASSERT_EQ(right.size(), 3u);
    // The arrow travels through the centre of its square, from 42 (a fifth of the cell) before it
    // to 42 after it: here from -252 to -168.
    EXPECT_FLOAT_EQ(right[0].Start.x, -210 - 42);
    EXPECT_FLOAT_EQ(right[0].Start.y, 140 - 315);
    EXPECT_FLOAT_EQ(right[0].Travel.x, 84);
    EXPECT_FLOAT_EQ(right[0].Rotation, -90);
    EXPECT_FLOAT_EQ(right[2].Grey, 0.1f + 0.5f * 2 / 3);

    const std::vector<HintArrow> up =
        HintArrow::For(Move(DirectionEnum::Up, 2), board, {0, 140}, -420);
    ASSERT_EQ(up.size(), 3u);
    EXPECT_FLOAT_EQ(up[1].Start.x, 210);
    // Row 1 is centred at 140 - 105 = 35, so the arrow climbs from -7 to 77.
    EXPECT_FLOAT_EQ(up[1].Start.y, 140 - 105 - 42);
    EXPECT_FLOAT_EQ(up[1].Travel.y, 84);
    EXPECT_FLOAT_EQ(up[1].Rotation, 180);
    EXPECT_FLOAT_EQ(HintArrow::For(Move(DirectionEnum::Left, 1), board, {}, 0)[0].Rotation, 90);
    EXPECT_FLOAT_EQ(HintArrow::For(Move(DirectionEnum::Down, 1), board, {}, 0)[0].Travel.y, -84);

    const std::vector<HintArrow> teleport =
        HintArrow::For(Move(MoveTypeEnum::Teleport), board, {0, 140}, -420);
    // A teleport has no line to follow, so its two arrows take their height from the last
    // argument, which leaves the arrows of the slides above unaffected.
    ASSERT_EQ(teleport.size(), 2u);
    EXPECT_FLOAT_EQ(teleport[0].Start.x, -130);
    EXPECT_FLOAT_EQ(teleport[0].Travel.x, 60);
    EXPECT_FLOAT_EQ(teleport[1].Rotation, 90);
    EXPECT_FLOAT_EQ(teleport[1].Grey, 0.35f);
    EXPECT_FLOAT_EQ(teleport[1].Start.y, -420);
}

// Draws the given numbers in order.
std::function<float()> Draws(std::deque<float> values) {
    // The lambda owns its copy of the numbers and is mutable so that each call can remove one.
    // Taking from an empty deque is undefined, so a case must list at least as many numbers as
    // Plan draws: one for the rare hop, two for the others.
    return [values]() mutable {
        const float value = values.front();
        values.pop_front();
        return value;
    };
}

TEST(MoveSoundEffect, HopsThenRemarksOnTheMovedLine) {
    // Goal: row 0 "0t1", row 1 "..2". Aliens: row 0 "0.1" (right), row 1 ".12" (1 on empty ground).
    const ItemMatrix<Vehicle> goal(2, 3, "0t1..2");
    const struct {
        const char* name;
        const char* aliens;
        Move move;
        std::deque<float> draws;
        const char* hop;
        const char* remark;
        float delay;
    } cases[] = {
        {"rare hop, good row",
         "0.1.12",
         Move(DirectionEnum::Left, 0),
         {0.01f},
         "Hop",
         "Oooh",
         0.3f},
        {"exclamation, bad row",
         "1.0.12",
         Move(DirectionEnum::Left, 0),
         {0.2f, 0.4f},
         "EhHop",
         "Ohoh",
         0.7f},
        {"second exclamation",
         "1.0.12",
         Move(DirectionEnum::Left, 0),
         {0.2f, 0.6f},
         "EhHop2",
         "Ohoh",
         0.7f},
        {"plain hop, nothing to say",
         "......",
         Move(DirectionEnum::Up, 1),
         {0.5f, 0.2f},
         "Hop3",
         "",
         0.3f},
        {"other plain hop", "......", Move(DirectionEnum::Up, 1), {0.5f, 0.7f}, "Hop2", "", 0.3f},
        // A teleport cell is skipped in a row, not in a column.
        {"teleport in a row",
         "011...",
         Move(DirectionEnum::Right, 0),
         {0.5f, 0.7f},
         "Hop2",
         "Oooh",
         0.3f},
        {"teleport in a column",
         ".1....",
         Move(DirectionEnum::Down, 1),
         {0.5f, 0.7f},
         "Hop2",
         "Ohoh",
         0.3f},
        // A wrong couple ends the look even after a right one.
        {"right then wrong",
         "0.2...",
         Move(DirectionEnum::Left, 0),
         {0.5f, 0.7f},
         "Hop2",
         "Ohoh",
         0.3f},
        // A teleport move looks at column 0.
        {"teleport move",
         "1.....",
         Move(MoveTypeEnum::Teleport),
         {0.5f, 0.7f},
         "Hop2",
         "Ohoh",
         0.3f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ItemMatrix<Passenger> board(2, 3, c.aliens);
        // The first draw picks the kind of hop (0.01 rare, 0.2 exclamation, 0.5 plain), and the
        // second chooses between two sounds of the latter kinds. The remark needs no draw: in
        // "1.0.12" alien 1 stands in ship 0, hence "Ohoh"; in "011..." the middle alien is on the
        // teleport and skipped, which leaves two right couples and "Oooh". Move 1 of 10 is too
        // early for a music pitch.
        const MoveSoundEffect effect =
            MoveSoundEffect::Plan(c.move, board, goal, false, 1, 10, Draws(c.draws));
        EXPECT_EQ(effect.HopSound, c.hop);
        EXPECT_EQ(effect.RemarkSound, c.remark);
        EXPECT_FLOAT_EQ(effect.Delay, c.delay);
        EXPECT_FALSE(effect.MusicPitch);
    }
}

TEST(MoveSoundEffect, MusicSpeedsUpOverTheLastMovesAndAnEndingMoveOnlyHops) {
    const ItemMatrix<Vehicle> goal(1, 3, "0..");
    const ItemMatrix<Passenger> board(1, 3, "1..");
    const Move move(DirectionEnum::Left, 0);
    EXPECT_FALSE(
        MoveSoundEffect::Plan(move, board, goal, false, 7, 10, Draws({0.5f, 0.5f})).MusicPitch);
    EXPECT_FLOAT_EQ(
        *MoveSoundEffect::Plan(move, board, goal, false, 8, 10, Draws({0.5f, 0.5f})).MusicPitch,
        1.1f);
    EXPECT_FLOAT_EQ(
        *MoveSoundEffect::Plan(move, board, goal, false, 9, 10, Draws({0.5f, 0.5f})).MusicPitch,
        1.2f);
    // Alien 1 in ship 0 would otherwise earn a remark, and move 9 a pitch of 1.2. The ending flag
    // suppresses both and fixes the hop, so nothing may be drawn from the empty list.
    const MoveSoundEffect ending = MoveSoundEffect::Plan(move, board, goal, true, 9, 10, Draws({}));
    EXPECT_EQ(ending.HopSound, "Hop3");
    EXPECT_EQ(ending.RemarkSound, "");
    EXPECT_FALSE(ending.MusicPitch);
}

}  // namespace
