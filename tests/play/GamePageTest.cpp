/*
 * Drives a game page by direct slides, touches, buttons and keys, and checks the moves it accepts,
 * the highlights, the hints and the popups that follow. A test opens a level through the fixture,
 * acts, then lets time pass with Run, which slides and departures need before the next step
 * counts. Results are read from the page and from the static state of GameManager and
 * UserDataManager; demands for another page are collected in PageRequests.
 */
#include "play/GamePage.h"

#include <gtest/gtest.h>

#include "play/GameManager.h"
#include "play/GamePageFixture.h"
#include "popups/LevelObjectiveSummaryView.h"
#include "popups/LevelResultSummaryView.h"
#include "ui/UIMessageBox.h"

namespace {

using quoxle_test::GamePageTest;

// The centre of a square of the 3 x 3 board (cells of 210, the board at y = 140).
engine::Vec2 Square(int row, int col) {
    return {-210.0f + 210 * col, -175.0f + 210 * row};
}

TEST_F(GamePageTest, TwoQuickSlidesDropTheSecondAndAnEmptyLineIsRefused) {
    Open(CampaignLevelTwo());
    Page->HandleSlide(DirectionEnum::Up, 1);  // the middle column holds no alien
    EXPECT_EQ(GameManager::NbMoves(), 0);

    Page->HandleSlide(DirectionEnum::Up, 2);
    // 0.1 s is too soon after a move for another slide and 0.4 s is enough, so the other tests
    // here let 0.4 s pass between moves.
    Run(0.1f);
    Page->HandleSlide(DirectionEnum::Left, 1);
    EXPECT_EQ(GameManager::NbMoves(), 1);
    Run(0.3f);
    Page->HandleSlide(DirectionEnum::Left, 1);
    EXPECT_EQ(GameManager::NbMoves(), 2);
    EXPECT_TRUE(GameManager::GameEnded);
    EXPECT_EQ(GameManager::GameResult.FinalLevelState, LevelStateEnum::Badged);
}

// Half a cell of 210 is 105, so a vertical pull of 100 only drops the row's highlight, while 110
// slides the column. A pull of 120 both ways passes 105 on both axes and names no direction, so it
// neither slides nor drops a highlight.
TEST_F(GamePageTest, AFingerSlidesOnlyBeyondHalfAColumnAndADiagonalKeepsBothHighlights) {
    Open(CampaignLevelTwo());
    const engine::Vec2 start = Square(0, 2);
    Stage.TouchDown(0, Pixel(start.x, start.y));
    EXPECT_TRUE(Page->IsHighlightingRow());
    EXPECT_TRUE(Page->IsHighlightingCol());
    Stage.TouchMove(0, Pixel(start.x + 120, start.y + 120));
    EXPECT_EQ(GameManager::NbMoves(), 0);
    EXPECT_TRUE(Page->IsHighlightingRow());
    EXPECT_TRUE(Page->IsHighlightingCol());
    Stage.TouchUp(0, Pixel(start.x + 120, start.y + 120));
    EXPECT_FALSE(Page->IsHighlightingRow());

    Stage.TouchDown(0, Pixel(start.x, start.y));
    Stage.TouchMove(0, Pixel(start.x, start.y + 100));
    EXPECT_EQ(GameManager::NbMoves(), 0);
    EXPECT_FALSE(Page->IsHighlightingRow());  // the finger is leaving the row
    EXPECT_TRUE(Page->IsHighlightingCol());
    Stage.TouchMove(0, Pixel(start.x, start.y + 110));
    EXPECT_EQ(GameManager::NbMoves(), 1);
    EXPECT_EQ(GameManager::Moves[0], Move(DirectionEnum::Up, 2));
    EXPECT_FALSE(Page->IsHighlightingCol());
    // One touch makes one move.
    Stage.TouchMove(0, Pixel(start.x, start.y + 400));
    EXPECT_EQ(GameManager::NbMoves(), 1);
    Stage.TouchUp(0, Pixel(start.x, start.y + 400));
}

TEST_F(GamePageTest, AWinOnTheMoveLimitIsResolvedAtOnceWithoutDeparture) {
    SignIn();
    Open(CampaignLevelTwo());
    // Down takes back the first Up, so after three moves the board stands as after a single Up,
    // and Left on row 1 wins with the fourth move, the last one allowed.
    for (DirectionEnum direction : {DirectionEnum::Up, DirectionEnum::Down, DirectionEnum::Up}) {
        Page->HandleSlide(direction, 2);
        Run(0.4f);
    }
    Page->HandleSlide(DirectionEnum::Left, 1);
    EXPECT_EQ(GameManager::GameResult.FinalLevelState, LevelStateEnum::Resolved);
    // No Run stands between the winning slide and this check: the popup must be open by the time
    // HandleSlide returns.
    EXPECT_NE(std::dynamic_pointer_cast<LevelResultSummaryView>(Page->GetOpenPopup()), nullptr);
    EXPECT_TRUE(IsReported(AchievementEnum::Dead));
    Run(2);
    for (const auto& alien : Page->PassengerMatrixView->PassengerControls()) {
        EXPECT_LT(alien->GetY(), 300);  // still on the board
    }
}

TEST_F(GamePageTest, AWinBeforeTheLimitDepartsThenShowsTheResult) {
    Open(CampaignLevelTwo());
    Page->HandleSlide(DirectionEnum::Up, 2);
    Run(0.4f);
    Page->HandleSlide(DirectionEnum::Left, 1);
    EXPECT_TRUE(GameManager::GameEnded);
    // After 0.4 s a slide is no longer too early, so the next one is refused only because the game
    // has ended. The popup is still waiting for the aliens to leave.
    Run(0.4f);
    Page->HandleSlide(DirectionEnum::Left, 1);  // the game is over: no more moves
    EXPECT_EQ(GameManager::NbMoves(), 2);
    EXPECT_FALSE(Page->IsGameActive());
    EXPECT_EQ(Page->GetOpenPopup(), nullptr);
    Run(1.6f);
    EXPECT_NE(std::dynamic_pointer_cast<LevelResultSummaryView>(Page->GetOpenPopup()), nullptr);
    EXPECT_GT(Page->PassengerMatrixView->PassengerControls()[0]->GetY(), 500);
}

TEST_F(GamePageTest, HintsCostAPointEachAndAFullyBoughtSolutionReplaysToTheWinForFree) {
    Open(CampaignLevelTwo());
    UserDataManager::HintPoints = 0;
    Page->UseHint();
    EXPECT_TRUE(Page->IsGameActive());
    EXPECT_FALSE(Page->IsDisplayingHint());

    UserDataManager::HintPoints = 5;
    Page->HandleSlide(DirectionEnum::Up, 2);
    Run(0.4f);
    engine::Button& hintButton = *Page->GetHintButton()->Button;
    Page->HandleHintButtonSignalRelease(hintButton);
    Page->HandleHintButtonSignalRelease(
        hintButton);  // ignored: the replay has made the game inactive
    EXPECT_EQ(UserDataManager::HintPoints, 4);
    // The replay starts from the beginning: the player's own Up is taken back first, and the
    // bought move then brings the count to 1 again.
    EXPECT_EQ(GameManager::NbMoves(), 0);
    Run(2.5f);
    EXPECT_EQ(GameManager::NbMoves(), 1);
    EXPECT_TRUE(Page->IsGameActive());

    // The key is the world, then the level. With both moves of the solution bought there is
    // nothing left to pay for, so the points stay at 4 and the replay runs on to the win.
    UserDataManager::CampaignLevelNbHintsBought.Set("1-2", 2);
    Page->HandleHintButtonSignalRelease(hintButton);
    EXPECT_EQ(UserDataManager::HintPoints, 4);
    Run(6);
    EXPECT_EQ(GameManager::NbMoves(), 2);
    EXPECT_EQ(GameManager::GameResult.FinalLevelState, LevelStateEnum::Badged);
}

TEST_F(GamePageTest, BoughtMovesShowTheirArrowsAgainUntilThePlayerLeavesTheSolution) {
    UserDataManager::CampaignLevelNbHintsBought.Set("1-2", 2);
    Open(CampaignLevelTwo());
    EXPECT_TRUE(Page->IsDisplayingHint());
    ASSERT_NE(Page->HintContainer(), nullptr);
    EXPECT_EQ(Page->HintContainer()->GetChildren().size(),
              3u);  // one arrow per square of the column
    Page->HandleSlide(DirectionEnum::Up, 2);
    Run(0.4f);
    EXPECT_TRUE(Page->IsDisplayingHint());  // the second bought move
    // Right leaves the bought solution and Left puts the row back, yet the hint stays away:
    // reaching the same board again does not bring it back.
    Page->HandleSlide(DirectionEnum::Right, 1);
    Run(0.4f);
    Page->HandleSlide(DirectionEnum::Left, 1);
    Run(0.4f);
    EXPECT_FALSE(Page->IsDisplayingHint());
}

TEST_F(GamePageTest, RestartsCountAndSwapTheTutorialOfTheFirstTutorialLevel) {
    auto level = CampaignLevelTwo();
    level->IsTutorial = true;
    level->TutorialID = 1;
    Open(level, -1, -1);
    // The lesson's first card, then its move.
    Run(0.3f);
    // The board refuses slides until the card has shown, hence the wait before hiding it and
    // making the lesson's move.
    Page->Tutorial()->HideTutorialExplanations();
    Page->HandleSlide(DirectionEnum::Right, 1);
    Run(0.4f);
    Page->Restart();
    ASSERT_EQ(PageRequests.size(), 1u);
    EXPECT_EQ(PageRequests[0].Page, PageEnum::GamePage);
    EXPECT_EQ(PageRequests[0].PageLevel, level);
    EXPECT_EQ(PageRequests[0].Param1, 2);
    EXPECT_EQ(PageRequests[0].Param2, 1);
    EXPECT_EQ(UserDataManager::StateCurrentLevelNbRestarts, 1);
}

TEST_F(GamePageTest, TheBackKeyClosesTheQuitConfirmationThenOpensThePause) {
    Open(CampaignLevelTwo());
    Page->GoBackToLevelSelectPage();
    EXPECT_TRUE(Page->IsMessageBoxDisplayed());
    // The first Escape goes to the message box alone; once that is gone, the next one opens the
    // pause.
    Stage.KeyDown(engine::Key::Escape);
    Run(1);
    EXPECT_FALSE(Page->IsMessageBoxDisplayed());
    EXPECT_FALSE(Page->IsPopupDisplayed());
    Stage.KeyDown(engine::Key::Escape);
    Run(1);
    EXPECT_NE(std::dynamic_pointer_cast<LevelObjectiveSummaryView>(Page->GetOpenPopup()), nullptr);
    EXPECT_TRUE(PageRequests.empty());
}

TEST_F(GamePageTest, ANotBetterSolutionShowsTheInformationAndTheResult) {
    // The goal comes before the aliens. From "...0.1...", U2 raises alien 1 from row 1 to row 2
    // and L1 wraps alien 0 from column 0 round to column 2, which gives the goal ".....0..1".
    auto level = quoxle_test::MakeLevel<ChallengeLevel>(3, 3, ".....0..1", "...0.1...", "U2L1");
    level->Number = 77;
    Open(level);
    Page->HandlePublishSolutionResponse("NotBetter");
    EXPECT_NE(std::dynamic_pointer_cast<LevelResultSummaryView>(Page->GetOpenPopup()), nullptr);
    int messageBoxes = 0;
    for (const auto& child : Page->GetChildren()) {
        messageBoxes += std::dynamic_pointer_cast<UIMessageBox>(child) != nullptr ? 1 : 0;
    }
    EXPECT_EQ(messageBoxes, 1);
}

TEST_F(GamePageTest, AMissingLevelIsRefused) {
    try {
        GamePage page(nullptr, GamePageModeEnum::Game, nullptr, -1, -1);
        ADD_FAILURE() << "no exception";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "this.Level is null");
    }
}

}  // namespace
