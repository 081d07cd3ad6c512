/*
 * Checks the selection page's calculations on their own, without a page, screen or store: hearts
 * for a rating, shortened creator names, places in the campaign grid and the icon of a challenge.
 * Each call depends on its arguments alone, so the cases can run in any order. Grid positions have
 * x = 0 in the middle and y growing upwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <tuple>
#include <vector>

#include "selection/LevelSelectionRules.h"

namespace {

using Rules = LevelSelectionRules;

TEST(LevelSelectionRulesTest, HeartsRoundToTheNearestHalfWithQuartersGoingToTheEvenHalf) {
    struct Case {
        float rating;
        int full;
        bool half;
        int empty;
    };
    // Doubling the rating, rounding ties to even and halving gives these rows: 2.25 becomes 4.5,
    // then 4, so 2 hearts; 2.75 becomes 5.5, then 6, so 3. Ratings below 0 or above 5 are held to
    // those ends, and full, half and empty hearts make five together.
    const std::vector<Case> cases = {
        {-1, 0, false, 5},   {0, 0, false, 5},   {0.25f, 0, false, 5}, {0.3f, 0, true, 4},
        {2.25f, 2, false, 3}, {2.75f, 3, false, 2}, {3.25f, 3, false, 2}, {3.3f, 3, true, 1},
        {4.75f, 5, false, 0}, {5, 5, false, 0},   {7, 5, false, 0},
    };
    for (const Case& c : cases) {
        const Rules::Hearts hearts = Rules::HeartsOf(c.rating);
        EXPECT_EQ(std::make_tuple(hearts.Full, hearts.Half, hearts.Empty),
                  std::make_tuple(c.full, c.half, c.empty))
            << "rating " << c.rating;
    }
    // NaN is neither below 0 nor above 5, so comparing with the ends does not catch it; it must
    // still give five empty hearts.
    const Rules::Hearts nan = Rules::HeartsOf(std::nanf(""));
    EXPECT_EQ(nan.Empty, 5);
}

TEST(LevelSelectionRulesTest, ANameLongerThanThirteenCharactersIsCutBetweenCharacters) {
    EXPECT_EQ(Rules::ShortCreatorName("ThirteenChars"), "ThirteenChars");
    // The limit applies to the kept letters; the three dots come on top, so a cut name is 16
    // characters long.
    EXPECT_EQ(Rules::ShortCreatorName("FourteenChars!"), "FourteenChars...");
    EXPECT_EQ(Rules::ShortCreatorName(""), "");
    // Thirteen letters of two and three bytes are kept whole; the fourteenth goes.
    EXPECT_EQ(Rules::ShortCreatorName("ÉléonoreDüßel"), "ÉléonoreDüßel");
    // Letters are counted, not bytes: the 13 kept here take 17 bytes. A cut at byte 13 would lose
    // letters and could split one.
    EXPECT_EQ(Rules::ShortCreatorName("ÉléonoreDüßelé"), "ÉléonoreDüßel...");
    EXPECT_EQ(Rules::ShortCreatorName("星星星星星星星星星星星星星星"), "星星星星星星星星星星星星星...");
    // A four-byte letter at the cut stays whole on the kept side.
    EXPECT_EQ(Rules::ShortCreatorName("abcdefghijkl\xF0\x9F\x91\xBEz"),
              "abcdefghijkl\xF0\x9F\x91\xBE...");
}

TEST(LevelSelectionRulesTest, TwelveLevelsMakeThreeFullSizeRowsOfFour) {
    const float halfHeight = 640;
    std::vector<std::tuple<float, float, float>> cells;
    for (int i = 0; i < 12; ++i) {
        const Rules::GridCell cell = Rules::CampaignGridCell(i, 12, halfHeight);
        cells.emplace_back(cell.X, cell.Y, cell.Scale);
    }
    // Columns stand 170 apart around the middle, at -255, -85, 85 and 255. The first row is 174
    // below the top edge: 640 - 174 = 466.
    EXPECT_EQ(cells[0], std::make_tuple(-255.0f, 466.0f, 1.0f));
    EXPECT_EQ(cells[3], std::make_tuple(255.0f, 466.0f, 1.0f));
    EXPECT_EQ(cells[4], std::make_tuple(-255.0f, 308.0f, 1.0f));
    // Index 6 is row 1, column 2: X = -255 + 2 * 170 = 85 and Y = 466 - 158 = 308.
    EXPECT_EQ(cells[6], std::make_tuple(85.0f, 308.0f, 1.0f));
    EXPECT_EQ(cells[11], std::make_tuple(255.0f, 150.0f, 1.0f));
    // The screen's height moves the grid with the top edge.
    EXPECT_FLOAT_EQ(Rules::CampaignGridCell(0, 12, 700).Y, 526);
}

TEST(LevelSelectionRulesTest, ThirtyLevelsShrinkSoThatTheirEighthRowStandsWhereASixthWould) {
    const float halfHeight = 640;
    // Twenty-four levels are the largest grid at full size.
    EXPECT_FLOAT_EQ(Rules::CampaignGridCell(23, 24, halfHeight).Y, 466 - 5 * 158);
    EXPECT_FLOAT_EQ(Rules::CampaignGridCell(23, 24, halfHeight).Scale, 1);

    // Thirty levels need eight rows, so seven gaps must fit in the height of five: 7 * 158 * 5/7 =
    // 790 = 5 * 158.
    const float scale = 5.0f / 7.0f;
    const Rules::GridCell first = Rules::CampaignGridCell(0, 30, halfHeight);
    EXPECT_FLOAT_EQ(first.Scale, scale);
    EXPECT_FLOAT_EQ(first.X, -255 * scale);
    // The first row keeps its height, so the grid shrinks towards its top.
    EXPECT_FLOAT_EQ(first.Y, 466);
    // Levels 29 and 30 open the eighth row, at the height of a full-size sixth row.
    const Rules::GridCell last = Rules::CampaignGridCell(29, 30, halfHeight);
    // Index 29 is row 7, column 1, at Y = 466 - 790 = -324.
    EXPECT_FLOAT_EQ(last.X, -85 * scale);
    EXPECT_FLOAT_EQ(last.Y, 466 - 5 * 158);
    EXPECT_FLOAT_EQ(Rules::CampaignGridCell(28, 30, halfHeight).X, first.X);
    // Neighbours stay the same scaled distance apart.
    EXPECT_FLOAT_EQ(Rules::CampaignGridCell(1, 30, halfHeight).X - first.X, 170 * scale);
    EXPECT_FLOAT_EQ(first.Y - Rules::CampaignGridCell(4, 30, halfHeight).Y, 158 * scale);
}

TEST(LevelSelectionRulesTest, TheStatusIconTellsUnlockedWonImprovedAndFailedLevelsApart) {
    using Facts = Rules::ChallengeFacts;
    struct Case {
        const char* what;
        Facts facts;
        const char* element;
        float alpha;
    };
    // The last two numbers are the player's moves and the record's. Equal moves count as won, 4
    // against 4, and more count as failed, 6 against 4. The -1 of a level not yet played is below
    // 4, so it needs its own check or it would pass for a win. The first row has the flags of an
    // improved level, but not being the player's overrides them and dims the icon.
    const std::vector<Case> cases = {
        {"not the player's", {false, true, true, true, 4, 4}, "ntd_failed_listitem", 0.4f},
        {"no record holder", {true, false, false, false, 4, 4}, "ntd_failed_listitem", 1},
        {"improved by the player", {true, true, true, true, 3, 4}, "ntd_improved_listitem", 1},
        {"the player's record, not improved", {true, true, true, false, 4, 4}, "ntd_won_listitem",
         1},
        {"matched the record", {true, true, false, false, 4, 4}, "ntd_won_listitem", 1},
        {"someone else improved it", {true, true, false, true, 4, 4}, "ntd_won_listitem", 1},
        {"more moves than the record", {true, true, false, false, 6, 4}, "ntd_failed_listitem", 1},
        {"never played", {true, true, false, false, -1, 4}, "ntd_failed_listitem", 1},
    };
    for (const Case& c : cases) {
        const Rules::StatusIcon icon = Rules::ChallengeStatusIcon(c.facts);
        EXPECT_EQ(icon.Element, c.element) << c.what;
        EXPECT_FLOAT_EQ(icon.Alpha, c.alpha) << c.what;
    }
}

}  // namespace
