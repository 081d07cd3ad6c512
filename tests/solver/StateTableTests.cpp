/*
 * Fills a StateTable with 5929 distinct states and checks that each one stays findable with the
 * code it was first given, while unknown states stay absent.
 */
#include <gtest/gtest.h>

#include "solver/StateTable.h"

namespace {

SolverState StateOf(int a, int b) {
    SolverState state;
    state.Cells.fill(SolverState::EMPTY_SLOT);
    state.Cells[0] = static_cast<std::uint8_t>(a);
    state.Cells[1] = static_cast<std::uint8_t>(b);
    return state;
}

}  // namespace

TEST(StateTableTests, KeepsEveryStateAndItsFirstMoveCodeAcrossGrowth) {
    StateTable table;
    for (int a = 0; a < 77; ++a) {
        for (int b = 0; b < 77; ++b) {
            ASSERT_TRUE(table.Insert(StateOf(a, b), static_cast<std::uint8_t>((a + b) % 200)));
        }
    }
    EXPECT_EQ(table.Size(), 77u * 77u);
    // State (3, 4) went in with code 7, so this refused insert must leave 7 for the loop below to
    // find.
    EXPECT_FALSE(table.Insert(StateOf(3, 4), 99));
    for (int a = 0; a < 77; ++a) {
        for (int b = 0; b < 77; ++b) {
            ASSERT_EQ(table.Find(StateOf(a, b)), (a + b) % 200);
        }
    }
    EXPECT_FALSE(table.Find(StateOf(80, 1)).has_value());
    EXPECT_GE(table.PeakMemoryBytes(), table.MemoryBytes());
}
