/*
 * Pins the scrambling arithmetic with worked values, then checks that Unscramble reverses it and
 * that unusable parameters throw.
 */
#include "server/Scrambler.h"

#include <gtest/gtest.h>

namespace server {
namespace {

TEST(ScramblerTest, ReversesThenRaisesEachUnitByItsPosition) {
    const Scrambler scrambler(3, 7);
    EXPECT_EQ(scrambler.Scramble(""), "");
    // One character: raised by (0 + 3) % 7.
    EXPECT_EQ(scrambler.Scramble("A"), "D");
    // "abc" reversed is "cba", raised by 3, 4, 5.
    EXPECT_EQ(scrambler.Scramble("abc"), "fff");
    // Position 4 wraps: (4 + 3) % 7 = 0.
    EXPECT_EQ(scrambler.Scramble("aaaaa"), "defga");
}

TEST(ScramblerTest, UnscrambleUndoesScrambleAlsoBeyondAscii) {
    const Scrambler scrambler(3, 7);
    // The \x7f\x7e\x7d case leaves ASCII: reversed and raised by 3, 4 and 5 it becomes 0x80, 0x82
    // and 0x84.
    for (const std::string text :
         {"WRONG_CLIENT_VERSION", "[{\"N\":1,\"CN\":\"Zo\\u00e9\"}]", "\x7f\x7e\x7d", "Zoé 😀"}) {
        EXPECT_EQ(scrambler.Unscramble(scrambler.Scramble(text)), text);
    }
}

TEST(ScramblerTest, RefusesAPeriodThatCannotWork) {
    // A period of 0 would mean a remainder by zero.
    EXPECT_THROW(Scrambler(3, 0), std::invalid_argument);
    EXPECT_THROW(Scrambler(-1, 7), std::invalid_argument);
}

}  // namespace
}  // namespace server
