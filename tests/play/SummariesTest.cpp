/*
 * These tests play a short game on the shared GameManager, then check what the result summary and
 * the pause popup offer the player. EndGame leaves its outcome in GameManager::GameResult, and
 * ShowResult builds a view from that outcome, so EndGame must come first. Progress lives in the
 * static UserDataManager, which is why a second game in the same test sees the medal, score or
 * reward of the first. Touches and elapsed time are simulated through the fixture's Stage and Run.
 */
#include <gtest/gtest.h>

#include "model/AnalyticsManager.h"
#include "play/GameManager.h"
#include "play/GamePageFixture.h"
#include "popups/LevelObjectiveSummaryView.h"
#include "popups/LevelResultSummaryView.h"
#include "popups/RatingView.h"
#include "popups/RewardSelectView.h"
#include "popups/ShakeUtil.h"
#include "ui/UIShadowedLabel.h"

namespace {

using quoxle_test::MakeLevel;

// The summaries on a stage after a game, as the game page shows them.
class SummariesTest : public quoxle_test::GamePageTest {
protected:
    // The player's ID decides who owns a challenge: Challenge("12") is the player's own level,
    // Challenge("99") somebody else's.
    SummariesTest() { UserDataManager::Player = User("12"); }

    // Plays a game of nbMoves moves on the level and grades it as the game rules do.
    void EndGame(const std::shared_ptr<Level>& level, int nbMoves, bool allCouplesMatch = true) {
        // InitGame takes the host by reference, so a member keeps it alive after this function
        // returns. A second EndGame in the same test replaces the earlier host.
        Host = std::make_unique<quoxle_test::RecordingGameHost>(
            level,
            dynamic_cast<CampaignLevel*>(level.get()) ? LevelTypeEnum::Campaign
                                                      : LevelTypeEnum::Challenge,
            AssetsManager::CurrentWorld.get());
        // The current world then holds this one campaign level. For a challenge level the cast
        // gives null and the world keeps its list.
        if (auto campaignLevel = std::dynamic_pointer_cast<CampaignLevel>(level)) {
            AssetsManager::CurrentWorld->CampaignLevels = {campaignLevel};
        }
        GameManager::InitGame(*Host);
        // The moves are all alike because their number is what counts here; whether the game was
        // won is passed in through allCouplesMatch.
        for (int i = 0; i < nbMoves; ++i) {
            GameManager::AddMove(Move(DirectionEnum::Right, 0), false);
        }
        GameManager::HandleGameEnd(allCouplesMatch);
    }

    std::shared_ptr<LevelResultSummaryView> ShowResult(const std::shared_ptr<Level>& level,
                                                       bool lost = false) {
        // This must be set before the view is built, because the constructor is handed GameResult.
        GameManager::GameResult.SetHasLostBeforeTheEnd(lost);
        auto view = std::make_shared<LevelResultSummaryView>(level, GameManager::GameResult,
                                                             PlayedGame(), true, false, false);
        Stage.AddChild(view);
        view->Create();
        Run(1);
        return view;
    }

    // What the game page hands the result summary after the game.
    static PlayedGameFacts PlayedGame() {
        // These values are read from the GameManager at the moment of the call, so call this after
        // EndGame and before another game starts.
        return {GameManager::NbMoves(), GameManager::HasAlreadyPlayedLevel,
                GameManager::IsPlayerAllowedToRate()};
    }

    static std::shared_ptr<ChallengeLevel> Challenge(const std::string& creatorID) {
        // The solution has four moves, one for each letter and digit, so a game of three moves
        // improves on it. Its holder, "55", is neither the player nor the creator used in these
        // tests.
        auto level = MakeLevel<ChallengeLevel>(3, 3, ".....0..1", "...0.1...", "U2L1R0D0");
        level->Number = 31;
        level->Creator = User(creatorID);
        level->SolutionUser = User("55", "Holder", UserIDType::Internal);
        return level;
    }

    std::unique_ptr<quoxle_test::RecordingGameHost> Host;
    // Subscriptions are kept here so that they outlast the lambda that opens a popup.
    std::vector<engine::Subscription> subscriptions;
};

TEST_F(SummariesTest, AFirstMedalOffersTheRewardOnceAndAReplayAtMedalOffersNoneNorAReplay) {
    auto level = CampaignLevelTwo();
    EndGame(level, 2);
    auto first = ShowResult(level);
    ASSERT_NE(first->GetRewardSelectView(), nullptr);
    EXPECT_FALSE(first->ShowsNewBestScore());
    const std::vector<std::shared_ptr<RewardButton>>& buttons =
        first->GetRewardSelectView()->RewardButtons();
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_EQ(buttons[0]->Reward.Type, RewardTypeEnum::DeparturePermitPoint);
    EXPECT_EQ(buttons[2]->Reward.Type, RewardTypeEnum::Hint);
    // The total is compared with its value before the pick, so the test does not depend on how
    // many hints a player starts with.
    const int hints = UserDataManager::HintPoints;
    // Two quick picks credit one reward.
    first->GetRewardSelectView()->RaiseRewardSelectedEvent(buttons[2]->Reward);
    first->GetRewardSelectView()->RaiseRewardSelectedEvent(buttons[0]->Reward);
    Run(0.5f);
    EXPECT_EQ(UserDataManager::HintPoints, hints + 1);
    EXPECT_EQ(first->GetRewardSelectView(), nullptr);
    EXPECT_NE(first->FindButton("icon_next"), nullptr);
    // A medal hides the replay button.
    EXPECT_EQ(first->FindButton("icon_replay"), nullptr);
    // The last event still names the first pick, so the second one logged nothing after it.
    EXPECT_EQ(AnalyticsManager::RecentEvents().back().Value, "Hint");
    first->Destroy();

    EndGame(level, 2);
    auto second = ShowResult(level);
    EXPECT_EQ(second->GetRewardSelectView(), nullptr);
    EXPECT_EQ(second->FindButton("icon_replay"), nullptr);
    EXPECT_NE(second->FindButton("icon_list"), nullptr);
}

TEST_F(SummariesTest, TheRewardsLessonShadesAroundTheChoiceUntilARewardIsChosen) {
    auto level = CampaignLevelTwo();
    EndGame(level, 2);
    auto view = ShowResult(level);
    view->DisplayRewardsTutorial();
    EXPECT_TRUE(view->IsShowingRewardsTutorial());
    EXPECT_EQ(view->GetChildren().back()->GetAlpha(), 0);  // on top, fading in
    Run(2.5f);
    EXPECT_FLOAT_EQ(view->GetChildren().back()->GetAlpha(), 1);
    // The lesson's own title asks for the choice: the summary's line under the shade, which its
    // arrows would cross, is gone.
    ASSERT_NE(view->GetInfoLabel(), nullptr);
    EXPECT_FLOAT_EQ(view->GetInfoLabel()->GetAlpha(), 0);
    // The handler is called directly and no time runs before the checks, so the lesson must end
    // within this call.
    view->HandleRewardSelected({GameReward(RewardTypeEnum::LandingPermitPoint, 1)});
    EXPECT_FALSE(view->IsShowingRewardsTutorial());
    EXPECT_NE(view->FindButton("icon_list"), nullptr);
}

TEST_F(SummariesTest, ANewBestScoreIsStampedOnlyOnALevelPlayedBeforeAndTheShakeEndsInPlace) {
    auto level = CampaignLevelTwo();
    EndGame(level, 4);
    auto first = ShowResult(level);
    EXPECT_FALSE(first->ShowsNewBestScore());
    EXPECT_NE(first->FindButton("icon_replay"), nullptr);  // resolved, not a medal
    first->Destroy();

    // Three moves beat the four stored by the first game, which gives both conditions for the
    // stamp: an earlier score and a better one.
    EndGame(level, 3);
    // The view is built by hand because ShowResult would already run one second, and the timings
    // below count from its creation.
    auto view = std::make_shared<LevelResultSummaryView>(level, GameManager::GameResult,
                                                         PlayedGame(), true, false, false);
    // A position away from the origin shows that the shake returns to where the popup was, not to
    // (0, 0).
    view->SetPosition(10, 20);
    Stage.AddChild(view);
    view->Create();
    EXPECT_TRUE(view->ShowsNewBestScore());
    Run(1.3f);  // the stamp lands at 1.2 s and the popup shakes
    EXPECT_TRUE(ShakeUtil::IsShaking(*view));
    Run(0.6f);
    EXPECT_FALSE(ShakeUtil::IsShaking(*view));
    EXPECT_FLOAT_EQ(view->GetX(), 10);
    EXPECT_FLOAT_EQ(view->GetY(), 20);
}

TEST_F(SummariesTest, AnImprovedChallengeRewardsOnceAndItsRatingReachesTheServiceOnce) {
    auto level = Challenge("99");
    EndGame(level, 3);  // one move fewer than the solution
    auto view = ShowResult(level);
    EXPECT_TRUE(view->HasImproved());
    ASSERT_NE(view->GetRewardSelectView(), nullptr);
    view->HandleRewardSelected({GameReward(RewardTypeEnum::Hint, 1)});
    EXPECT_TRUE(UserDataManager::HadRewardForChallengeLevel(*level));
    ASSERT_NE(view->GetRatingView(), nullptr);
    // The rating without touching the slider is its initial value.
    view->GetRatingView()->RaiseRatedEvent(view->GetRatingView()->GetSlider()->Value);
    Run(0.3f);
    EXPECT_EQ(view->GetRatingView(), nullptr);
    ASSERT_EQ(Requests.Ratings.size(), 1u);
    // The pair is the level's number, 31 from Challenge, and the slider's untouched value.
    EXPECT_EQ(Requests.Ratings[0], std::make_pair(31, 2.5f));
    view->Destroy();

    // The same level won the same way again: no second reward, no second rating.
    EndGame(level, 3);
    auto again = ShowResult(level);
    EXPECT_EQ(again->GetRewardSelectView(), nullptr);
    EXPECT_EQ(again->GetRatingView(), nullptr);
    EXPECT_EQ(Requests.Ratings.size(), 1u);
}

// The record line after an improvement is the new record: the player's move count with the
// player's name, the old count and holder gone.
TEST_F(SummariesTest, AnImprovedRecordShowsTheNewLengthWithTheNewHolder) {
    auto level = Challenge("99");
    EndGame(level, 3);  // one move fewer than the solution
    auto view = ShowResult(level);
    ASSERT_TRUE(view->HasImproved());
    Run(2);
    // Collects the labels at one height that can really be seen. The alpha and scale limits leave
    // out those that have faded or shrunk but are still children, so comparing with a single text
    // also proves that the old one is gone.
    const auto shownAt = [&](float y) {
        std::vector<std::string> texts;
        for (const auto& child : view->GetChildren()) {
            const auto label = std::dynamic_pointer_cast<UIShadowedLabel>(child);
            if (label && label->GetY() == y && label->GetAlpha() > 0.5f &&
                label->GetScale() > 0.1f) {
                texts.push_back(label->GetText());
            }
        }
        return texts;
    };
    EXPECT_EQ(shownAt(280), std::vector<std::string>{"3"});
    EXPECT_EQ(shownAt(226), std::vector<std::string>{UserDataManager::Player->DisplayName});
}

TEST_F(SummariesTest, ThePlayersOwnChallengeOffersNeitherRewardNorRating) {
    auto level = Challenge("12");
    // Three moves beat the solution here too, so ownership alone withholds the offers.
    EndGame(level, 3);
    auto view = ShowResult(level);
    EXPECT_EQ(view->GetRewardSelectView(), nullptr);
    EXPECT_EQ(view->GetRatingView(), nullptr);
    EXPECT_NE(view->FindButton("icon_replay"), nullptr);
}

TEST_F(SummariesTest, AChallengeLostInABlackHoleOffersNothing) {
    auto level = Challenge("99");
    // Two moves are fewer than the solution's four, so the move count alone would pass for an
    // improvement; the failed game must rule it out.
    EndGame(level, 2, false);
    auto view = ShowResult(level, true);
    EXPECT_FALSE(view->HasImproved());
    EXPECT_FALSE(view->HasWon());
    EXPECT_EQ(view->GetRewardSelectView(), nullptr);
}

TEST_F(SummariesTest, ThePausePopupRestartsOnPressAndLeavesOnRelease) {
    auto level = CampaignLevelTwo();
    std::vector<std::string> codes;
    auto open = [&] {
        auto view = std::make_shared<LevelObjectiveSummaryView>(level, true, Navigation);
        Stage.AddChild(view);
        view->Create();
        subscriptions.push_back(
            view->ClosePopupEvent.Subscribe([&codes](const ClosePopupEventArgs& args) {
                // A popup closed without a return code is recorded as an empty string.
                codes.push_back(args.ReturnCode.value_or(""));
            }));
        Run(1);
        return view;
    };
    auto pause = open();
    // The replay button at (0, -451) closes the popup as soon as it is pressed.
    Stage.TouchDown(0, Pixel(0, -451));
    Run(1);
    // The finger is still down here, so the code was sent by the press.
    EXPECT_EQ(codes, std::vector<std::string>{"Restart"});
    Stage.TouchUp(0, Pixel(0, -451));
    pause->Destroy();
    pause->RemoveFromParent();

    auto other = open();
    Stage.TouchDown(0, Pixel(-194, -451));
    Run(1);
    // With the finger held on the button for a second, the count stays at one; the second code
    // comes only after the release.
    EXPECT_EQ(codes.size(), 1u);
    Stage.TouchUp(0, Pixel(-194, -451));
    Run(1);
    EXPECT_EQ(codes.back(), "LevelSelection");
    other->Destroy();
}

TEST_F(SummariesTest, TheObjectiveOfAChallengeTellsWhetherThePlayerWonOrImprovedIt) {
    auto level = Challenge("99");
    // The view is neither created nor put on the stage, as only its answers about the level are
    // asked for.
    LevelObjectiveSummaryView fresh(level, false, Navigation);
    EXPECT_FALSE(fresh.HasWon());
    EXPECT_FALSE(fresh.HasImproved());
    // The view already exists when the score is stored, so HasWon must look up the progress when
    // called rather than keep an answer from construction.
    UserDataManager::SetChallengeLevelNbMoves(*level, 4);
    EXPECT_TRUE(fresh.HasWon());
    level->SolutionUser = User("12");
    level->HasBeenImproved = true;
    EXPECT_TRUE(fresh.HasImproved());
}

}  // namespace
