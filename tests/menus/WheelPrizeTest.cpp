#include "menus/WheelPrize.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/Random.h"

namespace {

TEST(WheelPrizeTest, TheTableHoldsTwentyTicketsThenFourHintsThenNothing) {
    const WheelPrize::LookupTable table = WheelPrize::BuildLookupTable();
    for (int i = 0; i < WheelPrize::LOOKUP_TABLE_SIZE; ++i) {
        const int expected = i < 20   ? WheelPrize::PRICE_PLAY_TICKET
                             : i < 24 ? WheelPrize::PRICE_HINT
                                      : WheelPrize::NO_PRICE;
        EXPECT_EQ(table[i], expected) << "entry " << i;
    }
}

// Many seeded spins: each outcome comes up at its odds within five standard deviations of a
// binomial count, every spin stops where its outcome's icon (or no icon) is at the top, and the
// stops of one outcome are drawn evenly.
TEST(WheelPrizeTest, SpinsComeUpAtTheirOddsAndStopAtTheirOutcomesAngles) {
    constexpr int NB_SPINS = 200000;
    engine::Random::Seed(20261223);
    const WheelPrize::LookupTable table = WheelPrize::BuildLookupTable();
    std::map<int, int> outcomes;
    std::map<float, int> stops;
    for (int spin = 0; spin < NB_SPINS; ++spin) {
        const int price = WheelPrize::Draw(table);
        const float rotation = WheelPrize::StopRotation(price);
        ++outcomes[price];
        ++stops[rotation];
        ASSERT_EQ(WheelPrize::PriceAtRotation(rotation), price) << "rotation " << rotation;
        if (price == WheelPrize::PRICE_HINT) {
            ASSERT_EQ(rotation, 1152.0f);
        } else if (price == WheelPrize::PRICE_PLAY_TICKET) {
            ASSERT_TRUE(rotation == 1260.0f || rotation == 1368.0f) << rotation;
        }
    }
    auto expectNear = [](int count, int trials, double p, const char* what) {
        const double mean = trials * p;
        const double sigma = std::sqrt(trials * p * (1 - p));
        EXPECT_LT(std::abs(count - mean), 5 * sigma)
            << what << ": " << count << " of " << trials << ", expected about " << mean;
    };
    expectNear(outcomes[WheelPrize::PRICE_PLAY_TICKET], NB_SPINS, 0.20, "play tickets");
    expectNear(outcomes[WheelPrize::PRICE_HINT], NB_SPINS, 0.04, "hints");
    expectNear(outcomes[WheelPrize::NO_PRICE], NB_SPINS, 0.76, "nothing");

    const int tickets = outcomes[WheelPrize::PRICE_PLAY_TICKET];
    for (float rotation : WheelPrize::PLAY_TICKET_ROTATIONS)
        expectNear(stops[rotation], tickets, 1.0 / 2, "a play ticket's stop");
    const int nothing = outcomes[WheelPrize::NO_PRICE];
    for (float rotation : WheelPrize::NO_PRICE_ROTATIONS)
        expectNear(stops[rotation], nothing, 1.0 / 7, "an empty stop");
    EXPECT_EQ(stops.size(), 10u) << "a spin stopped at a rotation of no outcome";
}

TEST(WheelPrizeTest, EachStopBringsOneIconOrNoneToTheTop) {
    // The icons' angles plus a stop: the hint's 288 + 1152 and the tickets' 180 + 1260 and
    // 72 + 1368 are whole turns; none of the empty stops lines up any icon.
    EXPECT_EQ(WheelPrize::PriceAtRotation(1152), WheelPrize::PRICE_HINT);
    EXPECT_EQ(WheelPrize::PriceAtRotation(1260), WheelPrize::PRICE_PLAY_TICKET);
    EXPECT_EQ(WheelPrize::PriceAtRotation(1368), WheelPrize::PRICE_PLAY_TICKET);
    for (float rotation : WheelPrize::NO_PRICE_ROTATIONS) {
        for (float icon : {WheelPrize::PLAY_TICKET_1_ANGLE, WheelPrize::PLAY_TICKET_2_ANGLE,
                           WheelPrize::HINT_ANGLE}) {
            EXPECT_NE(std::fmod(icon + rotation, 360.0f), 0.0f) << rotation << " " << icon;
        }
    }
}

}  // namespace
