/*
 * Checks the decisions of a tutorial without page or stage: which move is accepted, which card and
 * atlas come next, and which pictures run. A script is driven by BeginStep, then questions about
 * the current step, then Advance, or UseHint where the step wants a hint. The last part turns a
 * step's pictures into an animation and plays it on a sprite in 1/60 s frames.
 */
#include "tutorial/TutorialScript.h"

#include <gtest/gtest.h>

#include "content/AnimatedSprite.h"
#include "content/TutorialDefinitions.h"
#include "engine/Atlas.h"
#include "engine/AtlasManager.h"
#include "model/Config.h"

namespace {

// Unknown tutorials give an empty list, on which a test indexing into the result must not rely.
std::vector<TutorialStep> Steps(int tutorialID) {
    for (const Tutorial& tutorial : TutorialDefinitions::Build()) {
        if (tutorial.ID == tutorialID) {
            return tutorial.Steps.at("en");
        }
    }
    return {};
}

// Without a move the step becomes a hint step. The picture prefix follows the atlas name, so
// "Pics" gives "Pics_", and no atlas gives no prefix.
TutorialStep Step(const std::string& atlas, std::optional<Move> move) {
    return TutorialStep(atlas, "do it", "title", "story", "text", atlas.empty() ? "" : atlas + "_",
                        1, 3, move ? TutorialStepEnum::Move : TutorialStepEnum::UseHint, move, 45,
                        30, 0, 0);
}

TEST(TutorialScriptTest, OnlyTheStepsOwnMoveIsAcceptedUntilTheStepsAreDone) {
    TutorialScript script(Steps(1));
    // The moves tutorial: R1, D1, R0, R2; each step refuses the others.
    const std::vector<Move> expected = {Move('R', 1), Move('D', 1), Move('R', 0), Move('R', 2)};
    for (size_t i = 0; i < expected.size(); ++i) {
        script.BeginStep();
        ASSERT_NE(script.CurrentStep(), nullptr);
        // None of these four is a move of the tutorial, so they must be refused at each step. L1
        // and U1 share the line of an expected move and differ in direction alone.
        for (const Move& other : {Move('L', 1), Move('R', 3), Move('U', 1), Move('D', 2)}) {
            EXPECT_FALSE(script.Accepts(other)) << i << " " << other.Serialize();
        }
        EXPECT_FALSE(script.ExpectsHint());
        // Accepts merely answers and leaves the step as it is; Advance is what moves on.
        EXPECT_TRUE(script.Accepts(expected[i])) << i;
        script.Advance();
    }
    EXPECT_FALSE(script.HasStepsLeft());
    // Past the last step there is no card to wait for and no restriction left, so a move refused
    // by the steps is free now.
    EXPECT_FALSE(script.BeginStep().DelayBeforeCard);
    EXPECT_EQ(script.CurrentStep(), nullptr);
    EXPECT_TRUE(script.Accepts(Move('L', 3)));
}

TEST(TutorialScriptTest, AHintStepRefusesEveryMoveAndItsHintIsTheNextStepsMove) {
    TutorialScript script(Steps(2));
    script.BeginStep();
    EXPECT_TRUE(script.ExpectsHint());
    EXPECT_FALSE(script.Accepts(Move('R', 3)));
    const std::optional<Move> hint = script.UseHint();
    ASSERT_TRUE(hint);
    EXPECT_EQ(*hint, Move('R', 3));
    // UseHint has already advanced: the move it returned belongs to the step now current.
    EXPECT_EQ(script.StepNumber(), 1);
    EXPECT_EQ(script.CurrentStep()->ExplanationTitle, "?! ...---... ?!");
    // The hint step is over: another hint gives nothing, the hinted move is the one expected.
    EXPECT_FALSE(script.UseHint());
    EXPECT_TRUE(script.Accepts(Move('R', 3)));
}

TEST(TutorialScriptTest, CardsOpenLaterThanTheLevelAndSwapAtlasesOnlyWhenTheyChange) {
    struct Expected {
        float delay;
        bool replaces;
        std::string unload;
        std::string load;
        // What is decoded ahead during the step: the next card's atlas when it changes.
        std::string next;
    };
    // Tutorial 1 goes from one atlas to another, through a step without pictures.
    TutorialScript moves(Steps(1));
    // Before the first BeginStep the next atlas is that of the first step.
    EXPECT_EQ(moves.NextAtlas(), "Tutorial-1-1");
    // The first card waits 1.2 s and replaces nothing. The third step has no atlas, so it unloads
    // without loading, and the fourth loads without unloading. The last column is empty where the
    // next step has no atlas or there is no next step.
    const std::vector<Expected> table = {{1.2f, false, "", "Tutorial-1-1", "Tutorial-1-3"},
                                         {0.3f, true, "Tutorial-1-1", "Tutorial-1-3", ""},
                                         {0.3f, true, "Tutorial-1-3", "", "Tutorial-1-4"},
                                         {0.3f, true, "", "Tutorial-1-4", ""}};
    for (size_t i = 0; i < table.size(); ++i) {
        const TutorialScript::CardChange change = moves.BeginStep();
        // Asked after BeginStep, as the answer looks ahead from the step just begun.
        EXPECT_EQ(moves.NextAtlas(), table[i].next) << i;
        ASSERT_TRUE(change.DelayBeforeCard) << i;
        EXPECT_FLOAT_EQ(*change.DelayBeforeCard, table[i].delay) << i;
        EXPECT_EQ(change.ReplacesCard, table[i].replaces) << i;
        EXPECT_EQ(change.AtlasToUnload, table[i].unload) << i;
        EXPECT_EQ(change.AtlasToLoad, table[i].load) << i;
        moves.Advance();
    }
    // Two steps on one atlas keep the card and the atlas.
    TutorialScript same({Step("Pics", Move('R', 0)), Step("Pics", Move('L', 0))});
    same.BeginStep();
    same.Advance();
    EXPECT_EQ(same.NextAtlas(), "");
    const TutorialScript::CardChange change = same.BeginStep();
    EXPECT_FALSE(change.ReplacesCard);
    EXPECT_EQ(change.AtlasToUnload, "");
    // The atlas is still named although it is loaded already; an empty unload name is what shows
    // that it stays.
    EXPECT_EQ(change.AtlasToLoad, "Pics");
}

class PictureSequenceTest : public ::testing::Test {
protected:
    // The atlas manager is shared by all tests in the process, so the atlas added here must go.
    void TearDown() override { engine::AtlasManager::Reset(); }
};

TEST_F(PictureSequenceTest, PicturesRunAtTheirDelayThenTheLastOneHoldsForThePause) {
    std::map<std::string, engine::AtlasElement> elements;
    for (int i = 1; i <= 100; ++i) {
        // Names are made by the animation's own function, so they match what the sequence looks
        // up. The rectangles are tiny because no test looks at pixels.
        elements[SpriteAnimation::PictureName("Tutorial-1-1_", i)] = {{0, 0, 1, 1}, {0, 0}, {1, 1}};
    }
    engine::AtlasManager::Add("Tutorial-1-1", std::make_shared<engine::Atlas>(
                                                  "Tutorial-1-1", engine::Texture::PlainWhite(),
                                                  1.0f, elements));
    const std::optional<SpriteAnimation> sequence = TutorialScript::PictureSequence(Steps(1)[0]);
    ASSERT_TRUE(sequence);
    EXPECT_EQ(sequence->Frames().size(), 100u);
    EXPECT_EQ(sequence->Delay(), 45);

    AnimatedSprite sprite("", "0000");
    sprite.SetBaseName("Tutorial-1-1_");
    sprite.AddAnimation(*sequence);
    sprite.Play(TutorialScript::ANIMATION_NAME);
    // The picture on screen at a time of the game's 1/60 s frames.
    float time = 0;
    // Time carries on from one call to the next, so the moments asked for must not go backwards.
    // The number is read from the four digits that end the picture name: "0012" gives 12.
    auto pictureAt = [&](float seconds) {
        for (; time + 1.0f / 120 < seconds; time += 1.0f / 60) {
            sprite.Update(1.0f / 60);
        }
        const std::string& name = sprite.GetElementName();
        return std::stoi(name.substr(name.size() - 4));
    };
    EXPECT_EQ(pictureAt(0), 1);
    EXPECT_EQ(pictureAt(0.52f), 12);  // 11.6 periods
    // 4.40 s is 97.8 periods of 45 ms; 97 are complete, so picture 98 is up.
    EXPECT_EQ(pictureAt(4.40f), 98);
    // Picture 100 comes at 99 periods (4.455 s) and stays 30 more (1.35 s), to 5.85 s.
    EXPECT_EQ(pictureAt(4.50f), 100);
    EXPECT_EQ(pictureAt(5.80f), 100);
    // A full round is 100 pictures and 30 periods of pause, 130 in all. Period 132 is thus two
    // into the new round, which is picture 3.
    EXPECT_EQ(pictureAt(5.95f), 3);  // 132 periods: the sequence started again
}

TEST(TutorialScriptTest, AStepWithoutPicturesHasNoSequence) {
    // Index 2 is the third step, the one with an empty atlas in the table above.
    EXPECT_FALSE(TutorialScript::PictureSequence(Steps(1)[2]));
    EXPECT_FALSE(TutorialScript::PictureSequence(Steps(2)[3]));
}

}  // namespace
