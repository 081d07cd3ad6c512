/*
 * Plays tutorial lessons against a fake page and checks which card, order, shade and arrow are up
 * at each moment, and whether the board may be played. A lesson talks to its page through
 * TutorialHost, so FakePage both carries the lesson's views and records what it was told. Time
 * passes only through Run, which drives the update handlers and tweens of the fixture's Stage.
 * Most delays are bracketed: one run ends shortly before the expected moment, the next shortly
 * after it.
 */
#include "tutorial/TutorialLesson.h"

#include <gtest/gtest.h>

#include "content/AssetsManager.h"
#include "content/TutorialDefinitions.h"
#include "engine/Atlas.h"
#include "engine/AtlasManager.h"
#include "engine/Stage.h"
#include "model/DebugHelper.h"

namespace {

// A page with a 4 x 3 board of 210-unit cells at y = 140, as level 1-1 has.
class FakePage : public engine::Node, public TutorialHost {
public:
    engine::Node& TutorialLayer() override { return *this; }
    void SetTutorialGameActive(bool active) override { IsGameActive = active; }
    std::optional<engine::Vec2> FirstSquareOfRow(int row) const override {
        if (row < 0 || row >= 4) {
            return std::nullopt;
        }
        // Row 1 gives -315 + 210 = -105; with the board's own 140 added, that row lies at y = 35
        // on the page.
        return engine::Vec2{-210, -315 + 210.0f * static_cast<float>(row)};
    }
    std::optional<engine::Vec2> FirstSquareOfCol(int col) const override {
        if (col < 0 || col >= 3) {
            return std::nullopt;
        }
        return engine::Vec2{-210 + 210.0f * static_cast<float>(col), -315};
    }
    engine::Vec2 BoardViewPosition() const override { return {0, 140}; }
    engine::Vec2 CellSize() const override { return {210, 210}; }
    void ShowLevelResultAfterEpilogue() override { ++ResultsShown; }

    bool IsGameActive = false;
    int ResultsShown = 0;
};

class TutorialLessonTest : public ::testing::Test {
protected:
    TutorialLessonTest() : Stage(540, 960) {
        DebugHelper::SetEchoToStderr(false);
        AssetsManager::BuildAssetsCollection();
        AssetsManager::CurrentWorld = AssetsManager::GetWorld(1);
        Page = std::make_shared<FakePage>();
        Stage.AddChild(Page);
    }
    // The page leaves the stage before the assets and atlases are reset, and the echo switched off
    // by the constructor comes back on for later tests.
    ~TutorialLessonTest() override {
        Page->RemoveFromParent();
        AssetsManager::Reset();
        engine::AtlasManager::Reset();
        DebugHelper::SetEchoToStderr(true);
    }

    // Returns a copy of the English steps. An unknown ID gives an empty list, while a tutorial
    // without English steps throws from at().
    static std::vector<TutorialStep> Steps(int tutorialID) {
        for (const Tutorial& tutorial : TutorialDefinitions::Build()) {
            if (tutorial.ID == tutorialID) {
                return tutorial.Steps.at("en");
            }
        }
        return {};
    }

    // Passes time in frames of 1/60 s. The half-frame margin in the condition rounds to the
    // nearest whole frame, so the summing error of t neither adds nor drops one: Run(0.1f) gives 6
    // frames and Run(1.15f) gives 69.
    void Run(float seconds) {
        for (float t = 0; t + 1.0f / 120 < seconds; t += 1.0f / 60) {
            Stage.RunUpdateHandlers(1.0f / 60);
            Stage.RunTweens(1.0f / 60);
            Stage.EndFrame();
        }
    }

    bool CardDisplayed() const {
        return Lesson->ExplanationView() && Lesson->ExplanationView()->IsDisplayed;
    }

    engine::Stage Stage;
    std::shared_ptr<FakePage> Page;
    // Declared after Page and so destroyed before it, because the lesson works on the page it was
    // given by reference.
    std::unique_ptr<TutorialLesson> Lesson;
};

// AwaitNextStep(false) opens the level's first card between 1.15 s and 1.25 s later; after a move,
// AwaitNextStep(true) opens the next one sooner, between 0.65 s and 0.75 s.
TEST_F(TutorialLessonTest, TheFirstCardWaitsForTheLevelAndLaterOnesFollowTheMove) {
    Lesson = std::make_unique<TutorialLesson>(*Page, 1, Steps(1));
    Lesson->AwaitNextStep(false);
    Run(1.15f);
    EXPECT_FALSE(CardDisplayed());
    Run(0.1f);
    EXPECT_TRUE(CardDisplayed());
    EXPECT_FALSE(Page->IsGameActive);

    // The touch on the card hides it, and the order, shade and arrow come; play may go on.
    EXPECT_FALSE(Lesson->HandleTouchBegan());
    EXPECT_FALSE(CardDisplayed());
    EXPECT_TRUE(Page->IsGameActive);
    ASSERT_TRUE(Lesson->InstructionView());
    EXPECT_TRUE(Lesson->ShadowContainer());
    EXPECT_TRUE(Lesson->Arrow());
    Run(0.7f);
    EXPECT_TRUE(Lesson->InstructionView()->IsDisplayed);
    EXPECT_FLOAT_EQ(Lesson->InstructionView()->GetY(), Lesson->InstructionView()->DisplayedY());

    // The step's move: the next card opens 0.4 s + 0.3 s after it.
    ASSERT_TRUE(Lesson->ValidateMove(Move('R', 1)));
    // The right move advances the script at once and takes the arrow away; the next card is only
    // scheduled by AwaitNextStep.
    EXPECT_EQ(Lesson->Script().StepNumber(), 1);
    EXPECT_FALSE(Lesson->Arrow());
    Lesson->AwaitNextStep(true);
    EXPECT_FALSE(Page->IsGameActive);
    Run(0.65f);
    EXPECT_FALSE(CardDisplayed());
    Run(0.1f);
    EXPECT_TRUE(CardDisplayed());
    EXPECT_EQ(Lesson->ExplanationView()->TitleLabel().GetText(), "That's it !!");
}

TEST_F(TutorialLessonTest, AWrongMoveIsRefusedAndTheOrderStaysWithItsArrowAgain) {
    Lesson = std::make_unique<TutorialLesson>(*Page, 1, Steps(1));
    Lesson->AwaitNextStep(false);
    Run(1.3f);
    Lesson->HandleTouchBegan();
    Run(0.7f);
    const std::shared_ptr<TutorialInstructionView> first = Lesson->InstructionView();

    // One wrong direction, then one wrong row: both parts of the move have to match.
    EXPECT_FALSE(Lesson->ValidateMove(Move('L', 1)));
    EXPECT_FALSE(Lesson->ValidateMove(Move('R', 2)));
    Lesson->RefuseMove();
    EXPECT_EQ(Lesson->Script().StepNumber(), 0);
    // The panel and the shade stay where they are (rebuilding them made the lesson blink); the
    // arrow of the same row points again.
    ASSERT_EQ(Lesson->InstructionView(), first);
    EXPECT_NE(first->GetParent(), nullptr);
    Run(0.7f);
    EXPECT_TRUE(Lesson->InstructionView()->IsDisplayed);
    ASSERT_TRUE(Lesson->Arrow());
    EXPECT_EQ(Lesson->Arrow()->GetRotation(), 0);
    EXPECT_TRUE(Lesson->ValidateMove(Move('R', 1)));
}

TEST_F(TutorialLessonTest, TheHintStepRefusesMovesAndItsHintLeadsToTheNextCard) {
    Lesson = std::make_unique<TutorialLesson>(*Page, 2, Steps(2));
    Lesson->AwaitNextStep(false);
    Run(1.3f);
    Lesson->HandleTouchBegan();
    ASSERT_TRUE(Lesson->Arrow());
    EXPECT_EQ(Lesson->Arrow()->GetRotation(), 90);  // down on the hint button
    // This is the very move the hint gives below, yet it is accepted only after the hint has been
    // used and the next card touched.
    EXPECT_FALSE(Lesson->ValidateMove(Move('R', 3)));

    const std::optional<Move> hint = Lesson->UseHint(1.5f);
    ASSERT_TRUE(hint);
    EXPECT_EQ(*hint, Move('R', 3));
    EXPECT_FALSE(Page->IsGameActive);
    EXPECT_FALSE(Lesson->Arrow());
    // 1.5 s of hint arrows, then the card's own 0.3 s.
    Run(1.75f);
    // The card is due at 1.5 + 0.3 = 1.8 s, between the checks at 1.75 s and 1.85 s.
    EXPECT_FALSE(CardDisplayed());
    Run(0.1f);
    EXPECT_TRUE(CardDisplayed());
    EXPECT_EQ(Lesson->LoadedAtlas(), "Tutorial-2-2");
    Lesson->HandleTouchBegan();
    EXPECT_TRUE(Lesson->ValidateMove(Move('R', 3)));
}

TEST_F(TutorialLessonTest, AStepOnAnotherAtlasReplacesTheCardAndUnloadsThePreviousAtlas) {
    // Atlases without elements, registered under the names the lesson uses, so that IsLoaded can
    // show which one the lesson unloads.
    for (const char* name : {"Tutorial-1-1", "Tutorial-1-3"}) {
        engine::AtlasManager::Add(name, std::make_shared<engine::Atlas>(
                                            name, engine::Texture::PlainWhite(), 1.0f,
                                            std::map<std::string, engine::AtlasElement>{}));
    }
    Lesson = std::make_unique<TutorialLesson>(*Page, 1, Steps(1));
    Lesson->AwaitNextStep(false);
    Run(1.3f);
    // Held, not just its address: a freed card's memory may well hold the next one.
    const std::shared_ptr<TutorialExplanationView> firstCard = Lesson->ExplanationView();
    ASSERT_TRUE(firstCard);
    Lesson->HandleTouchBegan();
    Lesson->ValidateMove(Move('R', 1));
    Lesson->AwaitNextStep(true);
    // By now the new card has replaced the old one, although it may not be displayed yet.
    Run(0.5f);
    ASSERT_TRUE(Lesson->ExplanationView());
    EXPECT_NE(Lesson->ExplanationView(), firstCard);
    EXPECT_EQ(firstCard->GetParent(), nullptr);
    EXPECT_FALSE(engine::AtlasManager::IsLoaded("Tutorial-1-1"));
    EXPECT_TRUE(engine::AtlasManager::IsLoaded("Tutorial-1-3"));

    // Leaving the page drops the views and the atlas still in use.
    Lesson->UnloadLastTutorialAtlas();
    EXPECT_FALSE(Lesson->ExplanationView());
    EXPECT_FALSE(engine::AtlasManager::IsLoaded("Tutorial-1-3"));
    // Enough time for a card still waiting for its delay to appear; none may come back after the
    // unload.
    Run(1);
    EXPECT_FALSE(Lesson->ExplanationView());
}

TEST_F(TutorialLessonTest, TheClosingCardHoldsTheResultUntilItIsTouched) {
    Lesson = std::make_unique<TutorialLesson>(*Page, 1, Steps(1));
    Lesson->AwaitNextStep(false);
    Run(1.3f);
    Lesson->HandleTouchBegan();
    Lesson->ValidateMove(Move('R', 1));
    ASSERT_TRUE(Lesson->DisplayEpilogue());
    // Touches before the card is up do nothing.
    EXPECT_TRUE(Lesson->HandleTouchBegan());
    Run(0.4f);
    ASSERT_TRUE(CardDisplayed());
    EXPECT_FALSE(Lesson->Arrow());
    EXPECT_TRUE(Lesson->HandleTouchBegan());
    EXPECT_FALSE(CardDisplayed());
    // Unlike a step's card, the closing one leaves the board inactive when touched. The result
    // follows between 0.25 s and 0.35 s later.
    EXPECT_FALSE(Page->IsGameActive);
    Run(0.25f);
    EXPECT_EQ(Page->ResultsShown, 0);
    Run(0.1f);
    EXPECT_EQ(Page->ResultsShown, 1);
    EXPECT_FALSE(Lesson->InstructionView() && Lesson->InstructionView()->IsDisplayed);
}

TEST_F(TutorialLessonTest, AMissingRowLeavesTheScreenUnshaded) {
    Lesson = std::make_unique<TutorialLesson>(*Page, 1, Steps(1));
    // FakePage has rows 0 to 3 and columns 0 to 2, so both calls get no square and build no shade.
    Lesson->ShadowAllButRow(7);
    Lesson->ShadowAllButCol(-1);
    EXPECT_FALSE(Lesson->ShadowContainer());
    Lesson->ShadowAllButRow(1);
    ASSERT_TRUE(Lesson->ShadowContainer());
    Run(1.5f);
    // The row stays clear between the two shades: 35 +- 105 on the page.
    const auto& shades = Lesson->ShadowContainer()->GetChildren();
    // Half of the 210-unit cell on either side of 35 puts the shades at -70 and 140 once they have
    // settled.
    ASSERT_EQ(shades.size(), 2u);
    EXPECT_NEAR(shades[0]->GetY(), 35 - 105, 0.5f);
    EXPECT_NEAR(shades[1]->GetY(), 35 + 105, 0.5f);
}

}  // namespace
