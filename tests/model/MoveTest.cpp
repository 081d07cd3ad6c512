/*
 * Pins the text form of moves and solutions, on which equality and saved levels depend. A move is
 * written as a letter and one hexadecimal digit, and a solution is those pairs joined without
 * separators. The tests go from single moves, through their limits and errors, to whole solutions
 * and a hint.
 */
#include "model/Move.h"

#include <gtest/gtest.h>

#include <unordered_set>

#include "model/Hint.h"
#include "model/ModelError.h"
#include "model/Solution.h"
#include "support/LogCapture.h"

namespace {

TEST(Move, TextForms) {
    const struct {
        Move move;
        const char* text;
    } cases[] = {
        {Move(DirectionEnum::Left, 0), "L0"},
        {Move(DirectionEnum::Right, 3), "R3"},
        {Move(DirectionEnum::Up, 6), "U6"},
        {Move(DirectionEnum::Down, 10), "DA"},
        {Move(MoveTypeEnum::Teleport), "T0"},
        {Move('T', 0), "T0"},
        {Move('R', 3), "R3"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.move.Serialize(), c.text);
    }
}

// Equal moves must also hash alike: the set receives R3 in two forms plus U1 and must end up with
// 2 entries.
TEST(Move, EqualityFollowsTheText) {
    EXPECT_EQ(Move(DirectionEnum::Right, 3), Move('R', 3));
    EXPECT_EQ(Move('T', 0), Move(MoveTypeEnum::Teleport));
    EXPECT_NE(Move('R', 3), Move('L', 3));
    Move teleport('T', 5);
    EXPECT_EQ(teleport, Move(MoveTypeEnum::Teleport)) << "a teleport's text ignores its index";
    const std::unordered_set<Move> set = {Move('R', 3), Move(DirectionEnum::Right, 3),
                                          Move('U', 1)};
    EXPECT_EQ(set.size(), 2u);
    EXPECT_EQ(Move('D', 4).GetHashCode(), 0 + 3 + 4);
    EXPECT_EQ(Move(MoveTypeEnum::Teleport).GetHashCode(), 1);
}

TEST(Move, OppositeUndoes) {
    for (const char* text : {"L2", "R0", "U6", "D1"}) {
        // Subtracting '0' turns the digit into its index, which is enough for these texts since
        // none goes past 9.
        const Move move(text[0], text[1] - '0');
        EXPECT_NE(*move.Opposite(), move);
        EXPECT_EQ(*move.Opposite()->Opposite(), move) << text;
    }
    EXPECT_EQ(Move(MoveTypeEnum::Teleport).Opposite()->Type, MoveTypeEnum::Teleport);
}

TEST(Move, IndexBounds) {
    // Must exist before the moves are built, because the constructor itself may log.
    LogCapture log;
    const Move eleven('L', 11);
    EXPECT_TRUE(log.Lines.empty()) << "11 is built without a message";
    EXPECT_EQ(eleven.Serialize(), "");
    EXPECT_TRUE(log.Has(
        LogLevelEnum::Error,
        "Move Serialize : RowOrColIndex > max rows or cols, returning empty string instead"));
    log.Lines.clear();
    const Move twelve('L', 12);
    // The index is kept as given; the constructor reports the excess without clamping it or
    // throwing.
    EXPECT_EQ(twelve.RowOrColIndex, 12);
    EXPECT_TRUE(log.Has(LogLevelEnum::Error, "Move : rowOrColIndex > max rows or cols"));
}

TEST(Move, UnknownDirectionCharThrows) {
    try {
        Move('X', 1);
        FAIL();
    } catch (const ModelError& e) {
        EXPECT_STREQ(e.what(), "unkown direction char");
    }
}

TEST(Solution, ReadsAndWritesTwoCharactersPerMove) {
    const Solution solution("R0U2T0");
    ASSERT_EQ(solution.NbMoves(), 3);
    EXPECT_EQ(solution.Moves[0], Move(DirectionEnum::Right, 0));
    EXPECT_EQ(solution.Moves[1], Move(DirectionEnum::Up, 2));
    EXPECT_EQ(solution.Moves[2].Type, MoveTypeEnum::Teleport);
    EXPECT_EQ(solution.Serialize(), "R0U2T0");

    EXPECT_EQ(Solution("Da").Moves.at(0), Move(DirectionEnum::Down, 10)) << "lower-case hex digits";
    // A second character that is no hexadecimal digit yields index -1 without an exception. Odd
    // lengths and unknown letters are what throw.
    EXPECT_EQ(Solution("Lz").Moves.at(0).RowOrColIndex, -1);
    EXPECT_EQ(Solution("").NbMoves(), 0);
    EXPECT_EQ(Solution("").Serialize(), "");
}

// Deserialize adds to the moves already held, so reading a replacement needs a new Solution.
TEST(Solution, DeserializeAppends) {
    Solution solution("L1");
    solution.Deserialize("R2");
    EXPECT_EQ(solution.Serialize(), "L1R2");
}

TEST(Solution, BadTextsAreRejected) {
    EXPECT_THROW(Solution("R0U"), ModelError);
    EXPECT_THROW(Solution("R0X1"), ModelError);
    Solution solution("L1");
    // R2 is readable and comes first, yet it must not be kept when Q3 fails: the text is taken as
    // a whole or not at all.
    EXPECT_THROW(solution.Deserialize("R2Q3"), ModelError);
    EXPECT_EQ(solution.Serialize(), "L1") << "a text that does not read appends nothing";
}

TEST(Hint, KeepsItsMoveAndPosition) {
    const Hint hint(Move('U', 2), 4);
    EXPECT_EQ(hint.Move, Move(DirectionEnum::Up, 2));
    EXPECT_EQ(hint.MoveNb, 4);
}

}  // namespace
