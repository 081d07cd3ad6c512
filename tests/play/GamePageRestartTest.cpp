// A challenge restarted from the pause popup: the download that brings the level again, and one
// that never comes.
#include <gtest/gtest.h>

#include "play/GameManager.h"
#include "play/GamePage.h"
#include "play/OnlineGamePageFixture.h"
#include "popups/LevelObjectiveSummaryView.h"
#include "popups/LevelResultSummaryView.h"
#include "ui/UIMessageBox.h"

namespace {

using quoxle_test::OnlineGamePageTest;

class GamePageRestartTest : public OnlineGamePageTest {
protected:
    GamePageRestartTest() : OnlineGamePageTest(1) {
        Client.Init();
        EXPECT_TRUE(Until([this] { return Client.ServerStatus() == ServerStatusEnum::Available; }));
        // Another player posts the level: 3 x 3, won by "L0", its own solution "R0R0".
        ClientHarness creator(Service.Url());
        EXPECT_TRUE(creator.Configure());
        creator.Client.CreateNewInternalUser();
        EXPECT_TRUE(creator.AwaitOutcome());
        CreatorId = creator.Values.at(0).ReturnedValue;
        creator.Player.Id = CreatorId;
        creator.Client.PostNewLevel(SmallLevel(CreatorId));
        EXPECT_TRUE(creator.AwaitOutcome());
        Number = std::stoi(creator.Values.at(1).ReturnedValue);
        Register();
    }

    // A level of the service that only the page holds, as after its download.
    void OpenTheLevel() {
        auto level = std::make_shared<ChallengeLevel>(SmallLevel(CreatorId));
        level->Number = Number;
        level->IsLocked = false;
        Page =
            std::make_shared<GamePage>(std::move(level), GamePageModeEnum::Game, &Client, -1, -1);
        Page->SetNavigator(Navigation);
        Stage.AddChild(Page);
        Page->Create();
        Run(1);
    }
    void RestartFromThePause() {
        Page->HandlePauseButton();
        Run(0.5f);
        auto pause = std::dynamic_pointer_cast<LevelObjectiveSummaryView>(Page->GetOpenPopup());
        ASSERT_NE(pause, nullptr);
        pause->RaiseClosePopupEvent(LevelObjectiveSummaryView::RESTART_RETURN_CODE);
        Run(0.5f);
        ASSERT_EQ(Page->AwaitedAnswer(), ServerMethodEnum::DownloadLevel);
    }

    std::string CreatorId;
    int Number = 0;
};

TEST_F(GamePageRestartTest, TheDownloadedLevelGoesToTheNextPageAndThisPageKeepsItsOwn) {
    OpenTheLevel();
    const Level* own = Page->Level.get();
    RestartFromThePause();
    ASSERT_TRUE(Until([this] { return !PageRequests.empty(); }));
    ASSERT_NE(PageRequests[0].PageLevel, nullptr);
    EXPECT_EQ(PageRequests[0].PageLevel->Number, Number);
    EXPECT_NE(PageRequests[0].PageLevel.get(), own);
    // A swipe meanwhile (the page fades out) reads the page's own level, never a freed one.
    EXPECT_EQ(Page->Level.get(), own);
    Page->HandleSlide(DirectionEnum::Left, 0);
    Run(0.5f);
}

TEST_F(GamePageRestartTest, ARestartThatFailsFromThePauseGivesTheGameBackWithoutAResult) {
    OpenTheLevel();
    const int hintPoints = UserDataManager::HintPoints;
    RestartFromThePause();
    Client.RaiseServerTimedOutEvent("DownloadLevel");
    Run(0.5f);
    auto box = std::dynamic_pointer_cast<UIMessageBox>(Page->GetChildren().back());
    ASSERT_NE(box, nullptr);
    box->RaiseClosePopupEvent(std::nullopt);
    Run(1);
    EXPECT_EQ(Page->GetOpenPopup(), nullptr);
    EXPECT_FALSE(GameManager::GameEnded);
    EXPECT_TRUE(Page->CanPlayerMove());
    EXPECT_EQ(UserDataManager::HintPoints, hintPoints);
    // The game goes on, and its win is a real one.
    Page->HandleSlide(DirectionEnum::Left, 0);
    std::shared_ptr<LevelResultSummaryView> summary;
    ASSERT_TRUE(Until([&] {
        summary = std::dynamic_pointer_cast<LevelResultSummaryView>(Page->GetOpenPopup());
        return summary != nullptr;
    }));
    EXPECT_TRUE(GameManager::GameResult.HadABetterSolution);
    EXPECT_NE(summary->GetRewardSelectView(), nullptr);
}

}  // namespace
