/*
 * Plays the main menu as a player would, with taps and the back key on the fixture's headless
 * screen, and checks the page's state, the recorded page requests and whether the application is
 * quitting. Every test starts with OpenMenu, then alternates input with Run, since boxes, panels
 * and fades need frames to finish. The navigator only records requests, so a test that needs the
 * next page removes the old one and opens a new one itself.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "menus/MainMenuPage.h"
#include "menus/MenuPagesFixture.h"
#include "ui/UIShadowedLabel.h"

namespace quoxle_test {
namespace {

class MainMenuPageTest : public MenuPagesTest {
protected:
    // The buttons have grown and the about button has slid in.
    std::shared_ptr<MainMenuPage> OpenMenu() {
        auto page = Open<MainMenuPage>();
        Run(2.2f, 0.1f);
        return page;
    }

    // IsReported answers yes or no; only the log tells one report from two. Level and text must
    // match exactly, so a reworded message makes this count 0.
    size_t NbTapAchievementReports(const LogCapture& log) {
        return std::count(
            log.Lines.begin(), log.Lines.end(),
            std::make_pair(LogLevelEnum::Info, std::string("Successfully reported achievement "
                                                           "AliensBasher progress to 100%")));
    }
};

TEST_F(MainMenuPageTest, TheTenthTapOnThePictureCompletesTheAchievementOncePerPage) {
    DebugHelper::SetDebugLogging(true);
    LogCapture log;
    auto page = OpenMenu();
    for (int tap = 1; tap <= 9; ++tap)
        Tap(*page->GetDiscardCreditsButton());
    // Nine taps are one short; the tenth reports, and the eleventh must not report again.
    EXPECT_FALSE(IsReported(AchievementEnum::AliensBasher));
    Tap(*page->GetDiscardCreditsButton());
    EXPECT_TRUE(IsReported(AchievementEnum::AliensBasher));
    Tap(*page->GetDiscardCreditsButton());
    EXPECT_EQ(NbTapAchievementReports(log), 1u);

    // A new page counts from zero again.
    Page->Destroy();
    // Open just overwrites Page, and the fixture's destructor destroys only the page held there.
    // Without these two calls the old page would stay on the stage beside the new one.
    Page->RemoveFromParent();
    page = OpenMenu();
    for (int tap = 1; tap <= 9; ++tap)
        Tap(*page->GetDiscardCreditsButton());
    EXPECT_EQ(NbTapAchievementReports(log), 1u);
    Tap(*page->GetDiscardCreditsButton());
    // The second page reports although the achievement was already reported by the first: the
    // limit of one is per page.
    EXPECT_EQ(NbTapAchievementReports(log), 2u);
    // The switch outlives the test, so it is put back. The checks above are all EXPECT, so a
    // failed one does not skip this line.
    DebugHelper::SetDebugLogging(false);
}

TEST_F(MainMenuPageTest, TheBackKeyClosesTheQuitBoxLeavesTheAboutPanelAndQuitsOnYes) {
    auto page = OpenMenu();
    Back();
    ASSERT_TRUE(page->IsConfirmQuitDisplayed());
    Run(0.5f, 0.1f);
    // With the box open the buttons ignore the player.
    Tap(*page->GetPlayButton());
    EXPECT_TRUE(Navigator.Requests.empty());
    // The second press closes the box and stands for "no": the second of frames that follows shows
    // that no quit comes later.
    Back();
    EXPECT_FALSE(page->IsConfirmQuitDisplayed());
    EXPECT_FALSE(page->IsDisplayingPopup());
    EXPECT_EQ(page->GetConfirmMessageBox(), nullptr);
    Run(1, 0.1f);
    EXPECT_FALSE(App.IsQuitting());

    Tap(*page->GetAboutButton());
    ASSERT_TRUE(page->IsDisplayingAbout());
    EXPECT_FALSE(page->GetPlayButton()->IsEnabled());
    Back();
    EXPECT_FALSE(page->IsDisplayingAbout());
    // One press does one thing: it leaves the about panel without also opening the quit box.
    EXPECT_FALSE(page->IsConfirmQuitDisplayed());
    // The panel counts as closed at once, but its container gets a second to go before it is
    // checked.
    Run(1, 0.1f);
    EXPECT_EQ(page->GetAboutContainer(), nullptr);
    EXPECT_TRUE(page->GetPlayButton()->IsEnabled());

    Back();
    Run(0.5f, 0.1f);
    Tap(*page->GetConfirmMessageBox()->GetYesButton());
    // Half a second after "yes" the page is still fading; another half second must be enough to
    // quit.
    Run(0.5f, 0.1f);
    EXPECT_FALSE(App.IsQuitting()) << "the page fades out first";
    Run(0.5f, 0.1f);
    EXPECT_TRUE(App.IsQuitting());
}

TEST_F(MainMenuPageTest, TheBackKeyRightAfterYesOnTheQuitBoxDoesNotUndoTheQuit) {
    auto page = OpenMenu();
    Back();
    Run(0.5f, 0.1f);
    Tap(*page->GetConfirmMessageBox()->GetYesButton());
    // The key that would normally close the box arrives after "yes" was tapped, so it must not
    // count as a "no".
    Back();  // while the box closes
    Run(1.5f, 0.1f);
    EXPECT_TRUE(App.IsQuitting());
}

TEST_F(MainMenuPageTest, PlayOpensTheFirstLevelUntilACampaignLevelHasAState) {
    auto page = OpenMenu();
    Tap(*page->GetPlayButton());
    // ASSERT, not EXPECT: the next line reads the first entry, which must exist.
    ASSERT_EQ(Navigator.Requests.size(), 1u);
    const PageRequest& first = Navigator.Requests[0];
    EXPECT_EQ(first.Page, PageEnum::GamePage);
    ASSERT_NE(first.PageLevel, nullptr);
    EXPECT_EQ(first.PageLevel->WorldID, 1);
    EXPECT_EQ(first.PageLevel->Number, 1);
    EXPECT_EQ(first.Mode, GamePageModeEnum::Game);
    EXPECT_EQ(first.Param1, -1);
    EXPECT_EQ(first.Param2, -1);
    EXPECT_EQ(AssetsManager::CurrentWorld->ID, 1);

    // "1-1" is level 1 of world 1. Once it is Resolved, a newly opened menu sends Play to the
    // world selection instead of the level.
    UserDataManager::CampaignLevelState.Set("1-1", LevelStateEnum::Resolved);
    Page->Destroy();
    Page->RemoveFromParent();
    page = OpenMenu();
    Tap(*page->GetPlayButton());
    ASSERT_EQ(Navigator.Requests.size(), 2u);
    EXPECT_EQ(Navigator.Requests[1].Page, PageEnum::WorldSelectionPage);
}

// A lesson paused and quit stores 1-1 unwon (the pause popup reads its state): the player is
// still a new one, back in the lesson.
TEST_F(MainMenuPageTest, PlayGoesBackToTheLessonUntilTheFirstLevelIsWon) {
    // A stored state alone does not move the player on: Unresolved still leads to the game page,
    // where Resolved in the test above leads to the world selection.
    UserDataManager::CampaignLevelState.Set("1-1", LevelStateEnum::Unresolved);
    UserDataManager::CampaignLevelNbMoves.Set("1-1", -1);
    auto page = OpenMenu();
    Tap(*page->GetPlayButton());
    ASSERT_EQ(Navigator.Requests.size(), 1u);
    EXPECT_EQ(Navigator.Requests[0].Page, PageEnum::GamePage);
    ASSERT_NE(Navigator.Requests[0].PageLevel, nullptr);
    EXPECT_EQ(Navigator.Requests[0].PageLevel->Number, 1);
}

TEST_F(MainMenuPageTest, ClosingTheSettingsRebuildsTheMenuOnlyWhenTheLanguageChanged) {
    auto page = OpenMenu();
    // Waits half a second after the tap so that the popup's own buttons can be tapped.
    auto openSettings = [&] {
        Tap(*page->GetSettingsButton());
        Run(0.5f, 0.1f);
        return page->GetSettingsPopup();
    };
    auto closeSettings = [&](const std::shared_ptr<SettingsPage>& settings) {
        Tap(*settings->GetOkButton());
        Run(0.5f, 0.1f);
    };

    // There and back again: the same language, nothing rebuilt.
    auto settings = openSettings();
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(page->IsDisplayingPopup());
    // The title's name would show above the panel, cut by its edge.
    EXPECT_FLOAT_EQ(page->GetLogo()->GetAlpha(), 0);
    // Two taps go from English to French and back. The open popup changes its texts at each tap,
    // while the menu behind it waits for the popup to close.
    Tap(*settings->GetLanguageButton());
    EXPECT_EQ(Config::Language, "fr");
    EXPECT_EQ(settings->GetTitleLabel()->GetText(), "Réglages");
    EXPECT_EQ(settings->GetLanguageButton()->GetLabel()->GetText(), "Langue : français");
    Tap(*settings->GetLanguageButton());
    EXPECT_EQ(Config::Language, "en");
    EXPECT_EQ(settings->GetTitleLabel()->GetText(), "Settings");
    closeSettings(settings);
    EXPECT_EQ(page->GetSettingsPopup(), nullptr);
    EXPECT_FALSE(page->IsDisplayingPopup());
    EXPECT_TRUE(Navigator.Requests.empty());
    EXPECT_FLOAT_EQ(page->GetSettingsButton()->GetScale(), 1);
    EXPECT_FLOAT_EQ(page->GetLogo()->GetAlpha(), 1);

    // One tap this time, so the language differs at closing and exactly one request for a new main
    // menu is expected.
    settings = openSettings();
    Tap(*settings->GetLanguageButton());
    closeSettings(settings);
    ASSERT_EQ(Navigator.Requests.size(), 1u);
    EXPECT_EQ(Navigator.Requests[0].Page, PageEnum::MainMenuPage);
    // The choice must also reach the preference store, not just Config.
    EXPECT_EQ(Store->GetString("Language"), "fr");

    // The rebuilt page speaks French.
    Page->Destroy();
    Page->RemoveFromParent();
    page = OpenMenu();
    page->DisplayAbout();
    std::vector<std::string> texts;
    // Children that are not shadowed labels are skipped; the rest must come in this order.
    for (const auto& child : page->GetAboutContainer()->GetChildren()) {
        if (auto label = std::dynamic_pointer_cast<UIShadowedLabel>(child))
            texts.push_back(label->GetText());
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"Conçu et développé", "par Velmora", "Merci",
                                               "d'avoir joué !"}));
}

}  // namespace
}  // namespace quoxle_test
