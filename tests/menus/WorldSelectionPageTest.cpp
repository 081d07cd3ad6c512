#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "menus/MenuPagesFixture.h"
#include "menus/WorldSelectionPage.h"

namespace quoxle_test {
namespace {

namespace fs = std::filesystem;

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class WorldSelectionPageTest : public MenuPagesTest {};

TEST_F(WorldSelectionPageTest, TheWheelOpensOnTheFirstVisitOfADayWithTheMusicHeldUntilItCloses) {
    UserDataManager::WheelLastPlayDate = Today - 1;
    auto page = Open<WorldSelectionPage>();
    Run(1, 0.1f);
    ASSERT_TRUE(page->IsDisplayingWheel());
    EXPECT_TRUE(AudioManager::CurrentMusic().empty());
    EXPECT_TRUE(page->GetWheel()->GetPlayButton()->IsVisible());
    // The map ignores the player while the wheel is open.
    Back();
    page->GetBackButton()->Button->ReleaseEvent.Raise(*page->GetBackButton()->Button);
    EXPECT_TRUE(Navigator.Requests.empty());

    Tap(*page->GetWheel()->GetCloseButton());
    Run(0.5f, 0.1f);
    EXPECT_FALSE(page->IsDisplayingWheel());
    EXPECT_EQ(page->GetWheel(), nullptr);
    EXPECT_EQ(AudioManager::CurrentMusic(), "Quoxle Theme");

    // The second visit of a day with a spin: no wheel, music at once.
    UserDataManager::StartWheelSpin(std::nullopt);
    Page->Destroy();
    Page->RemoveFromParent();
    AudioManager::StopMusic();
    page = Open<WorldSelectionPage>();
    EXPECT_FALSE(page->IsDisplayingWheel());
    EXPECT_EQ(AudioManager::CurrentMusic(), "Quoxle Theme");
    Back();
    ASSERT_EQ(Navigator.Requests.size(), 1u);
    EXPECT_EQ(Navigator.Requests[0].Page, PageEnum::MainMenuPage);
}

TEST_F(WorldSelectionPageTest, AWheelClosedMidSpinKeepsTheSpinAndCreditsItsPrize) {
    // A seed whose first draw wins something.
    const WheelPrize::LookupTable table = WheelPrize::BuildLookupTable();
    uint64_t seed = 1;
    for (;; ++seed) {
        engine::Random::Seed(seed);
        if (WheelPrize::Draw(table) != WheelPrize::NO_PRICE)
            break;
    }
    UserDataManager::WheelLastPlayDate = Today - 1;
    auto page = Open<WorldSelectionPage>();
    Run(1, 0.1f);
    const auto wheel = page->GetWheel();
    engine::Random::Seed(seed);
    Tap(*wheel->GetPlayButton());
    ASSERT_TRUE(wheel->IsSpinning());
    const int price = wheel->GetPrice();
    ASSERT_NE(price, WheelPrize::NO_PRICE);
    EXPECT_FALSE(wheel->GetPlayButton()->IsVisible());
    // Counted before the wheel turns.
    EXPECT_EQ(Store->GetString("Wheel").rfind(
                  "{\"Wheel-LPD\":" + std::to_string(Today) + ",\"Wheel-NTT\":1,", 0),
              0u)
        << Store->GetString("Wheel");

    Run(2, 0.25f);
    Tap(*wheel->GetCloseButton());
    Run(0.5f, 0.1f);
    EXPECT_EQ(page->GetWheel(), nullptr);
    const std::string progress = Store->GetString("PlayerProgress");
    if (price == WheelPrize::PRICE_HINT) {
        EXPECT_NE(progress.find("\"HP\":61"), std::string::npos) << progress;
    } else {
        EXPECT_NE(progress.find("\"DepPP\":101"), std::string::npos) << progress;
    }
    EXPECT_EQ(UserDataManager::HintPoints + UserDataManager::DeparturePermitPoints, 161)
        << "credited once";
}

// The game quit while the wheel turns (the page is never destroyed): the next run has the prize.
TEST_F(WorldSelectionPageTest, AQuitMidSpinKeepsThePrizeWithTheSpin) {
    const WheelPrize::LookupTable table = WheelPrize::BuildLookupTable();
    uint64_t seed = 1;
    for (;; ++seed) {
        engine::Random::Seed(seed);
        if (WheelPrize::Draw(table) == WheelPrize::PRICE_HINT)
            break;
    }
    UserDataManager::WheelLastPlayDate = Today - 1;
    auto page = Open<WorldSelectionPage>();
    Run(1, 0.1f);
    engine::Random::Seed(seed);
    Tap(*page->GetWheel()->GetPlayButton());
    ASSERT_EQ(page->GetWheel()->GetPrice(), WheelPrize::PRICE_HINT);
    Run(1, 0.25f);
    // A new run reads the store as the quit left it.
    Start();
    EXPECT_EQ(UserDataManager::WheelNbTriesToday, 1);
    EXPECT_EQ(UserDataManager::HintPoints, 61);
}

// Closing the wheel without spinning leaves the day's spin for the next visit.
TEST_F(WorldSelectionPageTest, AWheelClosedWithoutASpinOpensAgainTheSameDay) {
    UserDataManager::WheelLastPlayDate = Today - 1;
    auto page = Open<WorldSelectionPage>();
    Run(1, 0.1f);
    Tap(*page->GetWheel()->GetCloseButton());
    Run(0.5f, 0.1f);
    UserDataManager::SavePlayerProgression();
    Page->Destroy();
    Page->RemoveFromParent();
    Start();
    page = Open<WorldSelectionPage>();
    ASSERT_TRUE(page->IsDisplayingWheel());
    EXPECT_TRUE(page->GetWheel()->GetPlayButton()->IsVisible());
}

// Rewards left unchosen (the game closed on the result), a medal's and a challenge's, are offered
// on the world map one after the other, after the wheel; the map takes no input until one is
// picked.
TEST_F(WorldSelectionPageTest, RewardsOwedAreOfferedAfterTheWheelUntilOneIsPickedForEach) {
    UserDataManager::WheelLastPlayDate = Today - 1;
    UserDataManager::CampaignLevelState.Set("1-2", LevelStateEnum::Badged);
    UserDataManager::CampaignLevelsRewardOwed = {"1-2"};
    UserDataManager::ChallengeLevelsRewardOwed = {42};
    UserDataManager::SavePlayerProgression();
    auto page = Open<WorldSelectionPage>();
    Run(1, 0.1f);
    ASSERT_TRUE(page->IsDisplayingWheel());
    EXPECT_EQ(page->GetOwedReward(), nullptr);
    Tap(*page->GetWheel()->GetCloseButton());
    Run(1, 0.1f);

    struct Offer {
        const char* title;
        RewardTypeEnum pick;
    };
    int hints = 60;
    int tickets = UserDataManager::DeparturePermitPoints;
    for (const Offer& expected : {Offer{"Level 1-2", RewardTypeEnum::Hint},
                                  Offer{"Level 42", RewardTypeEnum::DeparturePermitPoint}}) {
        SCOPED_TRACE(expected.title);
        const auto offer = page->GetOwedReward();
        ASSERT_NE(offer, nullptr);
        EXPECT_EQ(offer->Title(), expected.title);
        Back();
        Tap(*page->GetWorldArea(2));
        EXPECT_TRUE(Navigator.Requests.empty());

        const auto& buttons = offer->GetRewardSelectView()->RewardButtons();
        ASSERT_EQ(buttons.size(), 3u);
        const auto picked = std::find_if(buttons.begin(), buttons.end(), [&](const auto& button) {
            return button->Reward.Type == expected.pick;
        });
        ASSERT_NE(picked, buttons.end());
        (expected.pick == RewardTypeEnum::Hint ? hints : tickets) += (*picked)->Reward.Number;
        Tap(*(*picked)->Button);
        Run(1, 0.1f);
        EXPECT_NE(page->GetOwedReward(), offer);
    }
    EXPECT_EQ(page->GetOwedReward(), nullptr);
    Start();
    EXPECT_TRUE(UserDataManager::CampaignLevelsRewardOwed.empty());
    EXPECT_TRUE(UserDataManager::ChallengeLevelsRewardOwed.empty());
    EXPECT_EQ(UserDataManager::ChallengeLevelsHadReward, std::vector<int>{42});
    EXPECT_EQ(UserDataManager::HintPoints, hints);
    EXPECT_EQ(UserDataManager::DeparturePermitPoints, tickets);
}

// No seed is set, so the spin may win nothing. The expectations cover that too: both counters then
// stay at 60 and 100.
TEST_F(WorldSelectionPageTest, AFullSpinStopsOnItsPrizeCreditsItAndLeavesOnlyTheRetryText) {
    UserDataManager::WheelLastPlayDate = Today - 1;
    auto page = Open<WorldSelectionPage>();
    Run(1, 0.1f);
    const auto wheel = page->GetWheel();
    Tap(*wheel->GetPlayButton());
    const int price = wheel->GetPrice();
    Run(WheelView::SPIN_DURATION + 0.1f, 0.25f);
    EXPECT_FALSE(wheel->IsSpinning());
    // The prize is read back from where the wheel came to rest. A stop at 1152 degrees, for
    // instance, is three turns and 72 degrees, which brings the hint to the top.
    EXPECT_EQ(WheelPrize::PriceAtRotation(wheel->GetWheelContainer()->GetRotation()), price);
    EXPECT_EQ(UserDataManager::HintPoints, price == WheelPrize::PRICE_HINT ? 61 : 60);
    EXPECT_EQ(UserDataManager::DeparturePermitPoints,
              price == WheelPrize::PRICE_PLAY_TICKET ? 101 : 100);
    Run(2.5f, 0.25f);
    EXPECT_FALSE(wheel->GetPlayButton()->IsVisible());
    EXPECT_TRUE(wheel->GetRetryLabel()->IsVisible());

    // Opened again the same day, it offers no spin.
    auto again = std::make_shared<WheelView>();
    // This wheel has no page around it, so hiding the play button must follow from the day's saved
    // state and not from the page.
    App.GetStage().AddChild(again);
    again->Create();
    EXPECT_FALSE(again->GetPlayButton()->IsVisible());
    EXPECT_TRUE(again->GetRetryLabel()->IsVisible());
    again->Destroy();
}

// On a desktop Escape closes the wheel once it has stopped, as its close button does; while it
// turns, the key does nothing (neither the wheel nor the map goes away).
TEST_F(WorldSelectionPageTest, EscapeClosesTheWheelOnlyOnceItHasStopped) {
    UserDataManager::WheelLastPlayDate = Today - 1;
    auto page = Open<WorldSelectionPage>();
    Run(1, 0.1f);
    Tap(*page->GetWheel()->GetPlayButton());
    Run(1, 0.1f);
    Back();
    Run(1, 0.1f);
    EXPECT_TRUE(page->IsDisplayingWheel());
    EXPECT_TRUE(Navigator.Requests.empty());

    Run(WheelView::SPIN_DURATION + 0.1f, 0.25f);
    ASSERT_FALSE(page->GetWheel()->IsSpinning());
    Back();
    Run(1, 0.1f);
    EXPECT_FALSE(page->IsDisplayingWheel());
    EXPECT_TRUE(Navigator.Requests.empty());
    EXPECT_EQ(UserDataManager::WheelNbTriesToday, 1);
}

// The planets are drawn centred, one above the other: each opens where it is drawn, and only
// there (world 1 on the finger going down, the others on its lift).
TEST_F(WorldSelectionPageTest, EachPlanetOpensItsWorldWhereverItIsDrawnAndNowhereElse) {
    UserDataManager::WheelLastPlayDate = Today;
    UserDataManager::WheelNbTriesToday = 1;
    struct Case {
        engine::Vec2 at;
        int world;  // 0: nothing
    };
    const Case cases[] = {
        {{-100, 320}, 1},   // Terra's left half
        {{-90, 200}, 1},    // Terra's lower-left edge
        {{100, 0}, 2},      // Luna's right half
        {{-100, -320}, 3},  // Zigma's left half
        {{300, 600}, 0},    // the sky beside Terra's name
        {{-300, 0}, 0},     // the sky beside Luna
    };
    for (const Case& c : cases) {
        auto page = Open<WorldSelectionPage>();
        Run(1, 0.1f);
        Navigator.Requests.clear();
        Tap(c.at);
        if (c.world == 0) {
            EXPECT_TRUE(Navigator.Requests.empty()) << c.at.x << "," << c.at.y;
        } else {
            ASSERT_EQ(Navigator.Requests.size(), 1u) << c.at.x << "," << c.at.y;
            EXPECT_EQ(AssetsManager::CurrentWorld->ID, c.world) << c.at.x << "," << c.at.y;
        }
        Page->Destroy();
        Page->RemoveFromParent();
        Page.reset();
        AssetsManager::SetCurrentWorld(1);
    }
}

// A node's box on the stage.
engine::Rect StageBox(const engine::Node& node) {
    const engine::Rect box = node.GetContentRect();
    const engine::Vec2 low = node.LocalToStage({box.x, box.y});
    const engine::Vec2 high = node.LocalToStage({box.x + box.width, box.y + box.height});
    return {std::min(low.x, high.x), std::min(low.y, high.y), std::abs(high.x - low.x),
            std::abs(high.y - low.y)};
}

bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

// The worlds' names and medal counts stay clear of the other worlds' labels; while the wheel covers
// the map they are hidden (they showed cut at the edges of its panel).
TEST_F(WorldSelectionPageTest, TheWorldsLabelsKeepClearOfEachOtherAndHideUnderTheWheel) {
    UserDataManager::WheelLastPlayDate = Today - 1;
    auto page = Open<WorldSelectionPage>();
    Run(2, 0.1f);
    ASSERT_TRUE(page->IsDisplayingWheel());
    std::vector<std::shared_ptr<UIShadowedLabel>> labels;  // name and count of each world
    for (const auto& child : page->GetWorldsContainer()->GetChildren()) {
        if (const auto label = std::dynamic_pointer_cast<UIShadowedLabel>(child)) {
            labels.push_back(label);
        }
    }
    ASSERT_EQ(labels.size(), 6u);
    for (size_t i = 0; i < labels.size(); ++i) {
        SCOPED_TRACE(labels[i]->GetText());
        EXPECT_FALSE(labels[i]->IsVisible());
        const engine::Rect box = StageBox(*labels[i]->GetLabel());
        for (size_t j = i + 1; j < labels.size(); ++j) {
            if (i / 2 != j / 2) {
                EXPECT_FALSE(Overlap(box, StageBox(*labels[j]->GetLabel())))
                    << labels[j]->GetText();
            }
        }
    }
    Tap(*page->GetWheel()->GetCloseButton());
    Run(1, 0.1f);
    for (const auto& label : labels) {
        EXPECT_TRUE(label->IsVisible()) << label->GetText();
    }
}

TEST_F(WorldSelectionPageTest, AWorldOnAnotherThemeAtlasSwapsAtlasesAndResetsTheRememberedTabs) {
    UserDataManager::WheelLastPlayDate = Today;
    // Both remembered tabs start away from the values expected after the choice, so the reset is
    // visible.
    UserDataManager::StateLevelSelectionSelectedTab = LevelSelectTabEnum::Challenge;
    UserDataManager::StateLevelSelectionChallengeLevelsSelectedSubTab =
        ChallengeLevelsSortingEnum::Top;
    auto page = Open<WorldSelectionPage>();
    Run(1, 0.1f);
    const engine::Vec2 world3 = page->GetWorldArea(3)->LocalToStage({100, 0});
    Input(engine::InputEvent::Type::TouchDown, world3);
    EXPECT_TRUE(Navigator.Requests.empty()) << "world 3 waits for the finger to lift";
    Input(engine::InputEvent::Type::TouchUp, world3);
    ASSERT_EQ(Navigator.Requests.size(), 1u);
    EXPECT_EQ(Navigator.Requests[0].Page, PageEnum::LevelSelectionPage);
    EXPECT_EQ(AssetsManager::CurrentWorld->ID, 3);
    EXPECT_TRUE(engine::AtlasManager::IsLoaded("Themes2"));
    EXPECT_FALSE(engine::AtlasManager::IsLoaded("Themes1"));
    EXPECT_EQ(UserDataManager::StateLevelSelectionSelectedTab, LevelSelectTabEnum::Campaign);
    EXPECT_EQ(UserDataManager::StateLevelSelectionChallengeLevelsSelectedSubTab,
              ChallengeLevelsSortingEnum::Recent);

    // Back on the map, the first theme's atlas is the one loaded.
    Page->Destroy();
    Page->RemoveFromParent();
    Open<WorldSelectionPage>();
    EXPECT_TRUE(engine::AtlasManager::IsLoaded("Themes1"));
    EXPECT_FALSE(engine::AtlasManager::IsLoaded("Themes2"));
}

// A screen size in pixels and the width the map's background should have on it.
struct ScreenCase {
    int width;
    int height;
    float mapWidth;
};

class WorldMapScreenTest : public MenuPagesTest, public ::testing::WithParamInterface<ScreenCase> {
protected:
    // GetParam is static in GoogleTest, so it can be used here although MenuPagesTest is
    // constructed before the parameter interface.
    WorldMapScreenTest() : MenuPagesTest(GetParam().width, GetParam().height) {
        // The start-up's letterbox: a screen taller than 16:9 shows the stage shrunk to a band.
        const float aspect = static_cast<float>(GetParam().height) / GetParam().width;
        // 720 x 1560 has an aspect of about 2.17 and gets a scale of about 0.82. 720 x 1280 sits
        // on the limit and 960 x 1280 is below it, so both keep their scale.
        if (aspect > 1.7777778f)
            App.GetStage().SetScale(1.7777778f / aspect);
    }
};

// A phone taller than 16:9 is shown as a 16:9 band that the map widens to fill; a tablet's wider
// screen is not narrowed.
TEST_P(WorldMapScreenTest, TheMapAndItsStarsCoverTheScreensWidth) {
    // With today's date no wheel opens over the map.
    UserDataManager::WheelLastPlayDate = Today;
    auto page = Open<WorldSelectionPage>();
    const float width = GetParam().mapWidth;
    EXPECT_NEAR(page->GetBackground()->GetWidth(), width, 0.5f);
    ASSERT_EQ(page->GetStars().size(), static_cast<size_t>(WorldSelectionPage::NB_STARS));
    // Starting both at 0 works because x counts from the map's centre.
    float left = 0;
    float right = 0;
    for (const auto& star : page->GetStars()) {
        left = std::min(left, star->GetX());
        right = std::max(right, star->GetX());
    }
    // A star's x is its left edge, hence STAR_SIZE in the right-hand limit. On a 720 wide map the
    // leftmost star must lie from -360 to below -320 and the rightmost above 310, so stars bunched
    // in the middle fail.
    EXPECT_GE(left, -width / 2);
    EXPECT_LE(right, width / 2 - WorldSelectionPage::STAR_SIZE);
    EXPECT_LT(left, -width / 2 + 40);
    EXPECT_GT(right, width / 2 - 50);

    Run(1.5f, 0.1f);
    // The picture is written for viewing; this test compares nothing with it.
    App.CaptureScreen(fs::path(QUOXLE_MENUS_SCREENSHOT_DIR) /
                      ("world-map-" + std::to_string(GetParam().width) + "x" +
                       std::to_string(GetParam().height) + ".png"));
}

// A window made wider: the map's sky and stars cover the new width, no black strip beside them.
TEST_P(WorldMapScreenTest, AResizeSpreadsTheSkyAndItsStarsOverTheNewShape) {
    UserDataManager::WheelLastPlayDate = Today;
    auto page = Open<WorldSelectionPage>();
    App.GetStage().SetScreenSize(GetParam().width * 2, GetParam().height);
    page->Resize(App.GetStage().GetVisibleSize());
    const float width = App.GetStage().GetScreenSizeInPoints().x *
                        WorldSelectionPage::WidthFactor(static_cast<float>(GetParam().width * 2),
                                                        static_cast<float>(GetParam().height));
    EXPECT_NEAR(page->GetBackground()->GetWidth(), width, 0.5f);
    float right = 0;
    for (const auto& star : page->GetStars()) {
        right = std::max(right, star->GetX());
    }
    EXPECT_GT(right, width / 2 - 100);
    EXPECT_LE(right, width / 2);
}

INSTANTIATE_TEST_SUITE_P(Screens, WorldMapScreenTest,
                         ::testing::Values(ScreenCase{720, 1280, 720}, ScreenCase{720, 1560, 720},
                                           ScreenCase{960, 1280, 960}),
                         [](const ::testing::TestParamInfo<ScreenCase>& info) {
                             // GoogleTest takes letters, digits and underscores in these names and
                             // needs them to be unique; 720x1560 fits.
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace quoxle_test
