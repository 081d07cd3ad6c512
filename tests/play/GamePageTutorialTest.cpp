#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/AtlasManager.h"
#include "engine/Resources.h"

#include "play/GameManager.h"
#include "play/GamePageFixture.h"
#include "popups/LevelResultSummaryView.h"
#include "support/TempFolder.h"

namespace quoxle_test {
namespace {

// The centre of a square of level 1-1's 4 x 3 board: cells of 210 units, the board at y = 140.
engine::Vec2 Square(int row, int col) {
    return {-210.0f + 210 * static_cast<float>(col), -175.0f + 210 * static_cast<float>(row)};
}

class GamePageTutorialTest : public GamePageTest {
protected:
    // World 1, level 1: the tutorial level, won by "R3L1D2".
    static std::shared_ptr<CampaignLevel> TutorialLevel() {
        auto level = MakeLevel<CampaignLevel>(4, 3, "..2.....1...", "...2......1.", "R3L1D2");
        level->Number = 1;
        level->WorldID = 1;
        level->IsTutorial = true;
        level->TutorialID = 1;
        return level;
    }

    // A finger slides a square's line by more than half a cell.
    void Slide(int row, int col, float dx, float dy) {
        const engine::Vec2 start = Square(row, col);
        Stage.TouchDown(0, Pixel(start.x, start.y));
        Stage.TouchMove(0, Pixel(start.x + dx, start.y + dy));
        Stage.TouchUp(0, Pixel(start.x + dx, start.y + dy));
        Run(0.5f);
    }

    bool CardDisplayed() const {
        const TutorialLesson* lesson = Page->Tutorial();
        return lesson != nullptr && lesson->ExplanationView() &&
               lesson->ExplanationView()->IsDisplayed;
    }
};

TEST_F(GamePageTutorialTest, TheTouchThatHidesACardSlidesAndOtherSlidesAreRefused) {
    Open(TutorialLevel());
    ASSERT_NE(Page->Tutorial(), nullptr);
    EXPECT_FALSE(Page->IsGameActive());
    // Before the card, the board does not answer.
    Page->HandleSlide(DirectionEnum::Left, 1);
    EXPECT_EQ(GameManager::NbMoves(), 0);
    Run(0.3f);
    ASSERT_TRUE(CardDisplayed());

    // One touch: the card goes and the red alien's row slides right.
    Slide(1, 0, 150, 0);
    EXPECT_FALSE(CardDisplayed());
    EXPECT_EQ(GameManager::NbMoves(), 1);
    EXPECT_EQ(Page->Tutorial()->Script().StepNumber(), 1);
    Run(1);
    ASSERT_TRUE(CardDisplayed());
    Slide(3, 1, -150, 0);  // hides the card; the yellow row is not the step's move
    EXPECT_EQ(GameManager::NbMoves(), 1);
    const auto instruction = Page->Tutorial()->InstructionView();
    ASSERT_TRUE(instruction);
    Slide(1, 1, 0, 150);  // the right column, the wrong way
    EXPECT_EQ(GameManager::NbMoves(), 1);
    EXPECT_EQ(Page->Tutorial()->InstructionView(), instruction);  // the order stays on screen
    Slide(1, 1, 0, -150);
    EXPECT_EQ(GameManager::NbMoves(), 2);
}

// The lesson's pictures decode ahead of their cards: the first card's from the moment the page
// is made (while the page before fades out), each later card's during the step before it.
TEST_F(GamePageTutorialTest, TheCardsAtlasesDecodeAheadOfThem) {
    TempFolder resources;
    std::filesystem::create_directories(resources.Path() / "Atlases");
    for (const std::string name : {"Tutorial-1-1", "Tutorial-1-3", "Tutorial-1-4"}) {
        SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
        IMG_SavePNG(pixels, (resources.Path() / "Atlases" / (name + ".png")).string().c_str());
        SDL_FreeSurface(pixels);
        std::ofstream(resources.Path() / "Atlases" / (name + ".json"))
            << "{\"image\":\"" << name << ".png\",\"elements\":{}}";
    }
    engine::Resources::SetRoot(resources.Path());
    using engine::AtlasManager;

    // Made but never shown (another page was asked for meanwhile): nothing stays behind.
    auto unshown =
        std::make_shared<GamePage>(TutorialLevel(), GamePageModeEnum::Game, nullptr, -1, -1);
    EXPECT_TRUE(AtlasManager::IsPreloaded("Tutorial-1-1"));
    unshown.reset();
    EXPECT_FALSE(AtlasManager::IsPreloaded("Tutorial-1-1"));

    Open(TutorialLevel());
    EXPECT_TRUE(AtlasManager::IsLoaded("Tutorial-1-1"));
    Run(0.3f);
    ASSERT_TRUE(CardDisplayed());
    // Not before the player dismisses the card: memory holds one card's pictures at a time.
    EXPECT_FALSE(AtlasManager::IsPreloaded("Tutorial-1-3"));
    Slide(1, 0, 150, 0);
    Run(1);
    ASSERT_TRUE(CardDisplayed());
    EXPECT_TRUE(AtlasManager::IsLoaded("Tutorial-1-3"));
    EXPECT_FALSE(AtlasManager::IsLoaded("Tutorial-1-1"));
    EXPECT_FALSE(AtlasManager::IsPreloaded("Tutorial-1-3"));

    // During the step without pictures the card after it decodes; leaving the page lets go of it.
    Slide(1, 1, 0, -150);
    Run(1);
    EXPECT_EQ(GameManager::NbMoves(), 2);
    ASSERT_TRUE(CardDisplayed());
    Stage.TouchDown(0, Pixel(0, 0));
    Stage.TouchUp(0, Pixel(0, 0));
    Run(0.1f);
    EXPECT_TRUE(AtlasManager::IsPreloaded("Tutorial-1-4"));
    Page->Destroy();
    Page->RemoveFromParent();
    Page.reset();
    EXPECT_FALSE(AtlasManager::IsPreloaded("Tutorial-1-4"));
    AtlasManager::Reset();
    engine::Resources::Reset();
}

TEST_F(GamePageTutorialTest, TheMovesTutorialEndsOnItsRestartLessonAndRestartsIntoTheHints) {
    Open(TutorialLevel());
    EXPECT_FALSE(Page->GetHintButton()->IsEnabled);
    Run(0.3f);
    for (const auto& [row, col, dx, dy] : std::vector<std::tuple<int, int, float, float>>{
             {1, 0, 150, 0}, {1, 1, 0, -150}, {0, 1, 150, 0}, {2, 1, 150, 0}}) {
        ASSERT_TRUE(CardDisplayed()) << row << col;
        Slide(row, col, dx, dy);
        Run(1);
    }
    EXPECT_EQ(GameManager::GameResult.FinalLevelState, LevelStateEnum::Stared);
    Run(1);
    ASSERT_NE(std::dynamic_pointer_cast<LevelResultSummaryView>(Page->GetOpenPopup()), nullptr);
    EXPECT_TRUE(Page->Tutorial()->RestartLabels());
    ASSERT_TRUE(Page->Tutorial()->Arrow());
    EXPECT_EQ(Page->Tutorial()->Arrow()->GetRotation(), 90);

    Page->GetOpenPopup()->RaiseClosePopupEvent(LevelResultSummaryView::RESTART_RETURN_CODE);
    Run(0.5f);
    ASSERT_EQ(PageRequests.size(), 1u);
    EXPECT_EQ(PageRequests[0].Param1, 2);
}

TEST_F(GamePageTutorialTest, TheHintStepTakesOnlyTheHintAndShowsTheNextMoveForOnePoint) {
    Open(TutorialLevel(), 2);
    Run(0.3f);
    ASSERT_TRUE(CardDisplayed());
    Slide(3, 0, 150, 0);  // hides the card; even the solution's first move waits for the hint
    EXPECT_EQ(GameManager::NbMoves(), 0);
    EXPECT_TRUE(Page->IsGameActive());

    Page->HandleHintButtonSignalRelease(*Page->GetHintButton()->Button);
    EXPECT_EQ(UserDataManager::HintPoints, Config::INITIAL_HINT_POINTS - 1);
    EXPECT_TRUE(Page->IsDisplayingHint());
    EXPECT_EQ(Page->Tutorial()->Script().StepNumber(), 1);
    EXPECT_EQ(GameManager::NbMoves(), 0);  // the hint is shown, not played
    Run(2);
    ASSERT_TRUE(CardDisplayed());
    Slide(3, 0, 150, 0);
    EXPECT_EQ(GameManager::NbMoves(), 1);
    EXPECT_FALSE(Page->IsDisplayingHint());
}

// While the first card is up, pause and hint look and are off, as they are under every later card.
TEST_F(GamePageTutorialTest, TheFirstCardFadesAndDisablesPauseAndHintLikeTheOthers) {
    Open(TutorialLevel(), 2);
    Run(1.5f);
    ASSERT_TRUE(CardDisplayed());
    EXPECT_FALSE(Page->GetPauseButton()->IsEnabled);
    EXPECT_LE(Page->GetPauseButton()->GetAlpha(), 0.5f);
    EXPECT_FALSE(Page->GetHintButton()->IsEnabled);
    EXPECT_LE(Page->GetHintButton()->GetAlpha(), 0.5f);
}

// A refused slide plays the error and points again, but the shade and the panel stay as they are:
// rebuilding them made the whole lesson blink.
TEST_F(GamePageTutorialTest, ARefusedSlideKeepsTheShadeAndThePanelInPlace) {
    Open(TutorialLevel());
    Run(0.3f);
    ASSERT_TRUE(CardDisplayed());
    Slide(1, 0, 150, 0);  // the expected move: the second step's card comes
    Run(1);
    ASSERT_TRUE(CardDisplayed());
    const engine::Vec2 anywhere = Square(3, 2);
    Stage.TouchDown(0, Pixel(anywhere.x, anywhere.y));
    Stage.TouchUp(0, Pixel(anywhere.x, anywhere.y));
    Run(2);
    const auto panel = Page->Tutorial()->InstructionView();
    const auto shade = Page->Tutorial()->ShadowContainer();
    ASSERT_TRUE(panel && panel->IsDisplayed);
    ASSERT_TRUE(shade);
    const float panelY = panel->GetY();
    Slide(0, 0, 150, 0);  // refused: the step wants column 1 down
    EXPECT_EQ(GameManager::NbMoves(), 1);
    EXPECT_EQ(Page->Tutorial()->InstructionView(), panel);
    EXPECT_EQ(Page->Tutorial()->ShadowContainer(), shade);
    EXPECT_EQ(panel->GetY(), panelY);
    EXPECT_EQ(shade->GetAlpha(), 1.0f);
    EXPECT_TRUE(Page->Tutorial()->Arrow());
}

// Without hint points the lesson's hint is given all the same: otherwise every slide is refused
// and the lesson (and 1-1's medal behind it) is out of reach.
TEST_F(GamePageTutorialTest, TheHintStepGivesItsHintToAPlayerWithNoPoints) {
    UserDataManager::HintPoints = 0;
    Open(TutorialLevel(), 2);
    Run(0.3f);
    Slide(3, 0, 150, 0);
    Page->HandleHintButtonSignalRelease(*Page->GetHintButton()->Button);
    EXPECT_TRUE(Page->IsDisplayingHint());
    EXPECT_EQ(Page->Tutorial()->Script().StepNumber(), 1);
    EXPECT_EQ(UserDataManager::HintPoints, 0);
    EXPECT_EQ(UserDataManager::CampaignLevelNbHintsBought.Find("1-1") != nullptr, true);
    Run(2);
    ASSERT_TRUE(CardDisplayed());
    Slide(3, 0, 150, 0);
    EXPECT_EQ(GameManager::NbMoves(), 1);
}

TEST_F(GamePageTutorialTest, AWinWithStepsLeftShowsTheNextCardBeforeTheResult) {
    // The lesson's first move already wins: its next step becomes the closing card.
    auto level = MakeLevel<CampaignLevel>(4, 3, "....2.......", "...2........", "R1");
    level->Number = 1;
    level->WorldID = 1;
    level->IsTutorial = true;
    level->TutorialID = 1;
    Open(level);
    Run(0.3f);
    Slide(1, 0, 150, 0);
    ASSERT_TRUE(GameManager::GameEnded);
    EXPECT_TRUE(Page->Tutorial()->IsDisplayingEpilogue());
    Run(3);
    EXPECT_EQ(Page->GetOpenPopup(), nullptr);
    ASSERT_TRUE(CardDisplayed());
    EXPECT_EQ(Page->Tutorial()->ExplanationView()->TitleLabel().GetText(), "That's it !!");

    const engine::Vec2 anywhere = Square(3, 2);
    Stage.TouchDown(0, Pixel(anywhere.x, anywhere.y));
    Stage.TouchUp(0, Pixel(anywhere.x, anywhere.y));
    EXPECT_FALSE(CardDisplayed());
    Run(0.5f);
    EXPECT_NE(std::dynamic_pointer_cast<LevelResultSummaryView>(Page->GetOpenPopup()), nullptr);
    EXPECT_EQ(GameManager::GameResult.FinalLevelState, LevelStateEnum::Badged);
}

}  // namespace
}  // namespace quoxle_test
