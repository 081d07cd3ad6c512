// The game page and a real level service: publishing a shorter challenge solution, restarting a
// challenge, and answers that come late, refuse, fail or belong to someone else.
#include <gtest/gtest.h>

#include <thread>

#include "content/LocalisationHelper.h"
#include "play/GameManager.h"
#include "play/GamePage.h"
#include "play/OnlineGamePageFixture.h"
#include "popups/LevelResultSummaryView.h"
#include "ui/UIMessageBox.h"

namespace {

using quoxle_test::OnlineGamePageTest;

class GamePageOnlineTest : public OnlineGamePageTest {
protected:
    GamePageOnlineTest() : OnlineGamePageTest(1) {
        Client.Init();
        EXPECT_TRUE(Until([this] { return Client.ServerStatus() == ServerStatusEnum::Available; }));
        // Another player posts the level: 3 x 3, won by "L0", its own solution "R0R0".
        ClientHarness creator(Service.Url());
        EXPECT_TRUE(creator.Configure());
        creator.Client.CreateNewInternalUser();
        EXPECT_TRUE(creator.AwaitOutcome());
        creator.Player.Id = creator.Values.at(0).ReturnedValue;
        Posted = std::make_shared<ChallengeLevel>(SmallLevel(creator.Player.Id));
        creator.Client.PostNewLevel(*Posted);
        EXPECT_TRUE(creator.AwaitOutcome());
        Posted->Number = std::stoi(creator.Values.at(1).ReturnedValue);
        Posted->IsLocked = false;
    }

    void OpenOnline(std::shared_ptr<Level> level) {
        Page = std::make_shared<GamePage>(level, GamePageModeEnum::Game, &Client, -1, -1);
        Page->SetNavigator(Navigation);
        Stage.AddChild(Page);
        Page->Create();
        Run(1);
    }

    std::shared_ptr<LevelResultSummaryView> Summary() const {
        return std::dynamic_pointer_cast<LevelResultSummaryView>(Page->GetOpenPopup());
    }
    std::shared_ptr<UIMessageBox> TopMessageBox() const {
        return std::dynamic_pointer_cast<UIMessageBox>(Page->GetChildren().back());
    }
    int NbMessageBoxes() const {
        int count = 0;
        for (const auto& child : Page->GetChildren()) {
            count += std::dynamic_pointer_cast<UIMessageBox>(child) != nullptr ? 1 : 0;
        }
        return count;
    }

    std::shared_ptr<ChallengeLevel> Posted;
};

TEST_F(GamePageOnlineTest, WhileTheSolutionIsSentNothingElseStartsAndTheAnswerReachesOnlyItsGame) {
    Register();
    OpenOnline(Posted);
    Page->HandleSlide(DirectionEnum::Left, 0);  // one move against a solution of two
    ASSERT_TRUE(GameManager::GameEnded);
    EXPECT_TRUE(Page->IsShowingSendingSolution());
    EXPECT_EQ(Client.NbPendingRequests(), 1u);
    // Neither the pause nor a restart acts meanwhile: no second request, no popup.
    Page->HandlePauseButton();
    Stage.KeyDown(engine::Key::Escape);
    Run(1.0f / 60);
    Page->Restart();
    EXPECT_FALSE(Page->IsPopupDisplayed());
    EXPECT_EQ(Client.NbPendingRequests(), 1u);
    EXPECT_FALSE(Page->GetPauseButton()->IsEnabled);

    // The game leaves before the answer; the next game on the same level must not get it.
    Page->Destroy();
    Page->RemoveFromParent();
    OpenOnline(Posted);
    ASSERT_TRUE(Until([this] { return Client.NbPendingRequests() == 0; }));
    Run(0.5f);
    EXPECT_EQ(Page->GetOpenPopup(), nullptr);
    EXPECT_FALSE(GameManager::GameResult.HadABetterSolution);
    EXPECT_EQ(GameManager::NbMoves(), 0);
    EXPECT_TRUE(Page->IsGameActive());

    // This game gets the answer to its own solution: the first one of one move stands.
    Page->HandleSlide(DirectionEnum::Left, 0);
    ASSERT_TRUE(Until([this] { return Summary() != nullptr; }));
    EXPECT_FALSE(Page->IsShowingSendingSolution());
    EXPECT_FALSE(Summary()->HasImproved());
    EXPECT_EQ(NbMessageBoxes(), 1);  // "not_better_solution"
}

TEST_F(GamePageOnlineTest, AcceptedRefusedAndFailedPublicationsShowWhatTheServiceSaid) {
    Register();
    {
        OpenOnline(Posted);
        Page->HandleSlide(DirectionEnum::Left, 0);
        ASSERT_TRUE(Until([this] { return Summary() != nullptr; }));
        EXPECT_TRUE(GameManager::GameResult.HadABetterSolution);
        EXPECT_TRUE(Summary()->HasImproved());
        ASSERT_NE(Summary()->GetRewardSelectView(), nullptr);
        // Picked, so that the next summary owes none.
        Summary()->GetRewardSelectView()->RaiseRewardSelectedEvent(
            GameReward(RewardTypeEnum::Hint, 1));
        Run(1);
        Page->Destroy();
        Page->RemoveFromParent();
    }
    // The same shorter solution again, on the level as it was downloaded before: "NotBetter".
    OpenOnline(Posted);
    Page->HandleSlide(DirectionEnum::Left, 0);
    ASSERT_TRUE(Until([this] { return Summary() != nullptr; }));
    Run(1);
    ASSERT_NE(TopMessageBox(), nullptr);  // over the summary, not under it
    EXPECT_EQ(TopMessageBox()->GetTitle()->GetText(), LocalisationHelper::Get("info_label"));
    EXPECT_FALSE(Summary()->HasImproved());
    EXPECT_TRUE(Summary()->HasWon());
    EXPECT_EQ(Summary()->GetRewardSelectView(), nullptr);
    EXPECT_FALSE(GameManager::GameResult.HadABetterSolution);

    // A rating the service refuses (rated before the local progress was lost) is the progress
    // store's affair: the player stays on the summary.
    Client.RaiseServerReturnedErrorEvent("RateLevel", "already rated");
    Run(1);
    EXPECT_NE(Summary(), nullptr);
    EXPECT_EQ(NbMessageBoxes(), 1);
}

// A challenge's reward left unchosen (the game killed on its summary) is owed from the game's end,
// in the same save: after a restart the next win's summary offers it, even when that win improves
// nothing; a solution the service refused, or one never sent, owes nothing.
TEST_F(GamePageOnlineTest,
       AnUnchosenChallengeRewardIsOwedAcrossARestartUnlessTheSolutionWasRefused) {
    Register();
    auto refused = std::make_shared<ChallengeLevel>(*Posted);  // the level as downloaded
    OpenOnline(Posted);
    Page->HandleSlide(DirectionEnum::Left, 0);
    ASSERT_TRUE(Until([this] { return Summary() != nullptr; }));
    ASSERT_NE(Summary()->GetRewardSelectView(), nullptr);
    Page->Destroy();
    Page->RemoveFromParent();
    Start();
    EXPECT_TRUE(UserDataManager::IsRewardOwed(*Posted));
    EXPECT_FALSE(UserDataManager::HadRewardForChallengeLevel(*Posted));

    // The same solution again: the service says "NotBetter", the owed reward is offered all the
    // same.
    OpenOnline(refused);
    Page->HandleSlide(DirectionEnum::Left, 0);
    ASSERT_TRUE(Until([this] { return Summary() != nullptr; }));
    EXPECT_FALSE(Summary()->HasImproved());
    ASSERT_NE(Summary()->GetRewardSelectView(), nullptr);
    const int hintsBefore = UserDataManager::HintPoints;
    Summary()->GetRewardSelectView()->RaiseRewardSelectedEvent(GameReward(RewardTypeEnum::Hint, 1));
    Run(1);
    Page->Destroy();
    Page->RemoveFromParent();
    Start();
    EXPECT_FALSE(UserDataManager::IsRewardOwed(*Posted));
    EXPECT_TRUE(UserDataManager::HadRewardForChallengeLevel(*Posted));
    EXPECT_EQ(UserDataManager::HintPoints, hintsBefore + 1);

    // A level whose shorter solution the service already holds: refused, nothing owed.
    UserDataManager::ChallengeLevelsHadReward.clear();
    UserDataManager::ChallengeLevelNbMoves = {};
    UserDataManager::SavePlayerProgression();
    OpenOnline(std::make_shared<ChallengeLevel>(*refused));
    Page->HandleSlide(DirectionEnum::Left, 0);
    ASSERT_TRUE(Until([this] { return Summary() != nullptr; }));
    EXPECT_EQ(Summary()->GetRewardSelectView(), nullptr);
    Page->Destroy();
    Page->RemoveFromParent();
    Start();
    EXPECT_FALSE(UserDataManager::IsRewardOwed(*Posted));

    // Without network the solution is not sent: nothing owed either.
    IsReachable = false;
    UserDataManager::ChallengeLevelNbMoves = {};
    OpenOnline(std::make_shared<ChallengeLevel>(*refused));
    Page->HandleSlide(DirectionEnum::Left, 0);
    Run(2);
    ASSERT_NE(Summary(), nullptr);
    EXPECT_EQ(Summary()->GetRewardSelectView(), nullptr);
    Start();
    EXPECT_FALSE(UserDataManager::IsRewardOwed(*Posted));
}

TEST_F(GamePageOnlineTest, MatchingTheSolutionOfOnesOwnLevelTellsOfNoShorterOne) {
    Register();
    // The player's own level, its solution "R0R0" matched move for move.
    auto own = std::make_shared<ChallengeLevel>(SmallLevel(UserDataManager::Player->ID));
    Client.PostNewLevel(*own);
    ASSERT_TRUE(Until([this] { return Client.ServerReturnedValue().has_value(); }));
    own->Number = std::stoi(*Client.ServerReturnedValue());
    own->IsLocked = false;
    OpenOnline(own);
    Page->HandleSlide(DirectionEnum::Right, 0);
    Run(1);
    Page->HandleSlide(DirectionEnum::Right, 0);
    ASSERT_TRUE(GameManager::GameEnded);
    ASSERT_TRUE(Until([this] { return Summary() != nullptr; }));
    Run(1);
    EXPECT_TRUE(Summary()->HasWon());
    EXPECT_EQ(NbMessageBoxes(), 0);
}

TEST_F(GamePageOnlineTest, APlayerWithoutAnIdIsRegisteredBeforeTheSolutionIsSent) {
    ASSERT_FALSE(UserDataManager::Player);
    OpenOnline(Posted);
    Page->HandleSlide(DirectionEnum::Left, 0);
    ASSERT_TRUE(Until([this] { return Summary() != nullptr; }));
    Run(1);
    ASSERT_TRUE(UserDataManager::Player);
    EXPECT_FALSE(UserDataManager::Player->ID.empty());
    EXPECT_TRUE(GameManager::GameResult.HadABetterSolution);
    EXPECT_EQ(NbMessageBoxes(), 0);
}

TEST_F(GamePageOnlineTest, AFailedChallengeRestartGivesTheResultBack) {
    Register();
    OpenOnline(Posted);
    Page->HandleSlide(DirectionEnum::Left, 0);
    ASSERT_TRUE(Until([this] { return Summary() != nullptr; }));
    for (const bool timesOut : {true, false}) {
        SCOPED_TRACE(timesOut ? "time-out" : "unreadable level");
        Summary()->RaiseClosePopupEvent(LevelResultSummaryView::RESTART_RETURN_CODE);
        Run(1);
        ASSERT_EQ(Page->AwaitedAnswer(), ServerMethodEnum::DownloadLevel);
        if (timesOut) {
            Client.RaiseServerTimedOutEvent("DownloadLevel");
        } else {
            Client.RaiseServerReturnedValueEvent(ServerMethodEnum::DownloadLevel, "{\"N\":1,");
        }
        Run(1);
        ASSERT_NE(TopMessageBox(), nullptr);
        TopMessageBox()->RaiseClosePopupEvent(std::nullopt);
        Run(1);
        ASSERT_NE(Summary(), nullptr);  // restart or leave again
        ASSERT_TRUE(Until([this] { return Client.NbPendingRequests() == 0; }));
    }
    EXPECT_TRUE(PageRequests.empty());
}

TEST_F(GamePageOnlineTest, WithoutNetworkNothingIsSentAndTheWinIsNoImprovement) {
    Register();
    IsReachable = false;
    OpenOnline(Posted);
    Page->HandleSlide(DirectionEnum::Left, 0);
    EXPECT_EQ(Client.NbPendingRequests(), 0u);
    Run(2);
    ASSERT_NE(Summary(), nullptr);
    EXPECT_FALSE(Summary()->HasImproved());
    EXPECT_TRUE(Summary()->HasWon());
    EXPECT_EQ(NbMessageBoxes(), 0);
}

}  // namespace
