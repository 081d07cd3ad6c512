/*
 * Fills a state table with more keys than it starts with room for and reads each one back, for
 * both key types, then packs a full board into a key and out again.
 */
#include <gtest/gtest.h>

#include "solver/StateTable.h"

namespace {

template <typename Key>
class StateTableTests : public testing::Test {};

using KeyTypes = testing::Types<NarrowKey, WideKey>;
TYPED_TEST_SUITE(StateTableTests, KeyTypes);

}  // namespace

TYPED_TEST(StateTableTests, KeepsEveryKeyAndItsFirstMoveCodeAcrossGrowth) {
    // Keys that differ only in the high half of a wide key must stay apart.
    auto keyOf = [](int a, int b) { return (TypeParam{static_cast<unsigned>(a)} << 57) | b; };
    StateTable<TypeParam> table;
    const std::size_t firstBytes = table.MemoryBytes();
    // b stays below 2^10 and a needs 7 bits, which fill bits 57 to 63, so these 59829 keys are all
    // distinct even in 8 bytes.
    for (int a = 0; a < 77; ++a) {
        for (int b = 0; b < 777; ++b) {
            ASSERT_TRUE(table.Insert(keyOf(a, b), static_cast<std::uint8_t>((a + b) % 200)));
        }
    }
    EXPECT_EQ(table.Size(), 77u * 777u);
    // The refused insert offers 99 where (3 + 4) % 200 = 7 is stored; the loop below shows that
    // the 7 stayed.
    EXPECT_FALSE(table.Insert(keyOf(3, 4), 99));
    for (int a = 0; a < 77; ++a) {
        for (int b = 0; b < 777; ++b) {
            ASSERT_EQ(table.Find(keyOf(a, b)), (a + b) % 200);
        }
    }
    EXPECT_FALSE(table.Find(keyOf(80, 1)).has_value());
    EXPECT_GT(table.MemoryBytes(), firstBytes);
    EXPECT_LT(table.LargestShardBytes(), table.MemoryBytes());
}

TEST(PackedKeyTests, PacksAndUnpacksEveryAlienOfTheLargestBoard) {
    // 16 aliens on 77 cells need 7 bits each: too many for 8 bytes.
    EXPECT_FALSE(PackedKey<NarrowKey>::Fits(16, 77));
    // 9 aliens at 7 bits take 63 bits; 48 cells need 6 bits each, so 10 aliens take 60.
    EXPECT_TRUE(PackedKey<NarrowKey>::Fits(9, 77));
    EXPECT_TRUE(PackedKey<NarrowKey>::Fits(10, 48));
    EXPECT_TRUE(PackedKey<WideKey>::Fits(16, 77));
    SolverState state;
    state.Cells.fill(SolverState::EMPTY_SLOT);
    for (int i = 0; i < 16; ++i) {
        state.Cells[i] = static_cast<std::uint8_t>(76 - i * 3);
    }
    const PackedKey<WideKey> keys(16, 77);
    EXPECT_EQ(keys.Unpack(keys.Pack(state)), state);
    EXPECT_NE(keys.Pack(state), PackedKey<WideKey>::FREE);
}
