// When the board and the page's buttons may act: never behind a popup, never before the aliens
// are shown, never once the game is over.
#include <gtest/gtest.h>

#include "play/GameManager.h"
#include "play/GamePage.h"
#include "play/GamePageFixture.h"
#include "popups/LevelObjectiveSummaryView.h"
#include "popups/LevelResultSummaryView.h"
#include "ui/UITwoButtonsMessageBox.h"

namespace {

using quoxle_test::GamePageTest;

// The centre of a square of the 3 x 3 board (cells of 210, the board at y = 140).
engine::Vec2 Square(int row, int col) {
    return {-210.0f + 210 * col, -175.0f + 210 * row};
}

class GamePageGuardsTest : public GamePageTest {
protected:
    // A finger slides column 2 of the 3 x 3 board up by more than half a cell.
    void SwipeColumnTwoUp() {
        const engine::Vec2 start = Square(0, 2);
        Stage.TouchDown(0, Pixel(start.x, start.y));
        Stage.TouchMove(0, Pixel(start.x, start.y + 120));
        Stage.TouchUp(0, Pixel(start.x, start.y + 120));
    }
    void Tap(engine::Vec2 at) {
        Stage.TouchDown(0, Pixel(at.x, at.y));
        Stage.TouchUp(0, Pixel(at.x, at.y));
    }
    int NbPopups() const {
        int count = 0;
        for (const auto& child : Page->GetChildren()) {
            count += std::dynamic_pointer_cast<BasePopup>(child) != nullptr ? 1 : 0;
        }
        return count;
    }
};

TEST_F(GamePageGuardsTest, TheBoardTakesNoMoveWhileAPopupOrTheQuitConfirmationIsOpen) {
    Open(CampaignLevelTwo());
    Page->HandlePauseButton();
    ASSERT_TRUE(Page->IsPopupDisplayed());
    Run(1);  // opened: touches off its buttons reach the page
    SwipeColumnTwoUp();
    EXPECT_EQ(GameManager::NbMoves(), 0);

    Page->GetOpenPopup()->RaiseClosePopupEvent(LevelObjectiveSummaryView::GAME_PAGE_RETURN_CODE);
    Run(1);
    SwipeColumnTwoUp();
    EXPECT_EQ(GameManager::NbMoves(), 1);
    Run(0.4f);

    Page->GoBackToLevelSelectPage();
    ASSERT_TRUE(Page->IsMessageBoxDisplayed());
    Run(1);
    SwipeColumnTwoUp();
    EXPECT_EQ(GameManager::NbMoves(), 1);
    Stage.KeyDown(engine::Key::Escape);  // "No": play goes on
    Run(1);

    // A finger already down when the pause opens cannot slide behind it either; the winning
    // move ("L1" after "U2") would otherwise store the medal under the pause popup.
    const engine::Vec2 start = Square(1, 2);
    Stage.TouchDown(0, Pixel(start.x, start.y));
    Stage.KeyDown(engine::Key::Escape);
    Run(1.0f / 60);
    ASSERT_NE(std::dynamic_pointer_cast<LevelObjectiveSummaryView>(Page->GetOpenPopup()), nullptr);
    Stage.TouchMove(0, Pixel(start.x - 120, start.y));
    Stage.TouchUp(0, Pixel(start.x - 120, start.y));
    Run(2);
    EXPECT_EQ(GameManager::NbMoves(), 1);
    EXPECT_FALSE(GameManager::GameEnded);
    EXPECT_EQ(NbPopups(), 1);
}

TEST_F(GamePageGuardsTest, OnceTheGameIsWonNeitherHintNorPauseActs) {
    Open(CampaignLevelTwo());
    UserDataManager::HintPoints = 5;
    Page->HandleSlide(DirectionEnum::Up, 2);
    Run(0.4f);
    Page->HandleSlide(DirectionEnum::Left, 1);
    ASSERT_TRUE(GameManager::GameEnded);
    // Within the 0.2 s before the departure.
    Page->HandleHintButtonSignalRelease(*Page->GetHintButton()->Button);
    Page->HandlePauseButton();
    Stage.KeyDown(engine::Key::Escape);
    Run(1.0f / 60);
    EXPECT_EQ(UserDataManager::HintPoints, 5);
    EXPECT_EQ(GameManager::NbMoves(), 2);
    EXPECT_FALSE(Page->IsPopupDisplayed());

    Run(2);
    EXPECT_NE(std::dynamic_pointer_cast<LevelResultSummaryView>(Page->GetOpenPopup()), nullptr);
    EXPECT_EQ(NbPopups(), 1);
    EXPECT_EQ(GameManager::GameResult.FinalLevelState, LevelStateEnum::Badged);
    EXPECT_EQ(GameManager::NbMoves(), 2);
}

TEST_F(GamePageGuardsTest, NoSlideIsTakenBeforeTheAliensAreShown) {
    AssetsManager::CurrentWorld->CampaignLevels = {CampaignLevelTwo()};
    Page = std::make_shared<GamePage>(AssetsManager::CurrentWorld->CampaignLevels[0],
                                      GamePageModeEnum::Game, nullptr, -1, -1);
    Page->SetNavigator(Navigation);
    Stage.AddChild(Page);
    Page->Create();
    Run(0.4f);
    SwipeColumnTwoUp();
    EXPECT_EQ(GameManager::NbMoves(), 0);
    Run(0.5f);  // the aliens have grown by 0.7 s + 0.01 s per alien + 0.1 s
    SwipeColumnTwoUp();
    EXPECT_EQ(GameManager::NbMoves(), 1);
}

TEST_F(GamePageGuardsTest, TheHintButtonShrinksBackAfterUseAndShowsTheHeldPoints) {
    Open(CampaignLevelTwo());
    UserDataManager::HintPoints = 3;
    Tap({282, GamePage::BOTTOM_BAR_Y});
    EXPECT_EQ(UserDataManager::HintPoints, 2);
    Run(1);
    EXPECT_NEAR(Page->GetHintButton()->GetScale(), 1, 1e-3);
    EXPECT_EQ(Page->GetHintButton()->GetNbHintsLabel()->GetText(), "2");

    // The replay plays "U2"; "L1" wins with the medal, whose reward may be a hint point.
    Run(2);
    Page->HandleSlide(DirectionEnum::Left, 1);
    Run(2);
    auto summary = std::dynamic_pointer_cast<LevelResultSummaryView>(Page->GetOpenPopup());
    ASSERT_NE(summary, nullptr);
    ASSERT_NE(summary->GetRewardSelectView(), nullptr);
    summary->GetRewardSelectView()->RaiseRewardSelectedEvent({RewardTypeEnum::Hint, 1});
    Run(0.5f);
    EXPECT_EQ(UserDataManager::HintPoints, 3);
    EXPECT_EQ(Page->GetHintButton()->GetNbHintsLabel()->GetText(), "3");
}

}  // namespace
