/*
 * Checks the steps that TutorialDefinitions builds: their number per language, picture settings,
 * moves and some of their texts. The fixture builds a new list for each test, and GetSteps picks a
 * tutorial's steps by the global Config::Language.
 */
#include "content/TutorialDefinitions.h"

#include <gtest/gtest.h>

#include "model/Config.h"

namespace {

class TutorialDefinitionsTest : public ::testing::Test {
protected:
    // The language is global and one test leaves it at "de", which later tests in the same process
    // would otherwise inherit.
    void TearDown() override { Config::Language = "en"; }
    std::vector<Tutorial> tutorials = TutorialDefinitions::Build();
};

TEST_F(TutorialDefinitionsTest, FormatStringStripsTheFrenchAccents) {
    // The ë of Noël comes through unchanged, while é becomes e and ç becomes c.
    EXPECT_EQ(TutorialStep::FormatString("àéèêîôçû Oyé Noël"), "aeeeiocu Oye Noël");
}

TEST_F(TutorialDefinitionsTest, TwoTutorialsWithTheSameStepsInBothLanguages) {
    ASSERT_EQ(tutorials.size(), 2u);
    for (const Tutorial& t : tutorials) {
        ASSERT_EQ(t.Steps.size(), 2u);
        EXPECT_EQ(t.Steps.at("en").size(), 4u);
        EXPECT_EQ(t.Steps.at("fr").size(), 4u);
        for (const auto& [language, steps] : t.Steps) {
            for (const TutorialStep& step : steps) {
                EXPECT_EQ(step.ExplanationImagesDelay, 45);
                EXPECT_EQ(step.ExplanationImagesPause, 30);
                // A step has both an atlas and an image prefix, or neither.
                EXPECT_EQ(step.AtlasName.empty(), step.ExplanationImagesPrefix.empty());
            }
        }
    }
}

TEST_F(TutorialDefinitionsTest, GetStepsFollowsTheLanguage) {
    Config::Language = "fr";
    ASSERT_NE(tutorials[0].GetSteps(), nullptr);
    EXPECT_EQ((*tutorials[0].GetSteps())[0].ExplanationTitle, "Oye Humain !");
    // A language without steps gives a null pointer, with no fallback to English, so callers must
    // check before dereferencing.
    Config::Language = "de";
    EXPECT_EQ(tutorials[0].GetSteps(), nullptr);
}

TEST_F(TutorialDefinitionsTest, StepKindsMovesAndPictureRanges) {
    const auto& t1 = tutorials[0].Steps.at("en");
    const auto& t2 = tutorials[1].Steps.at("en");
    EXPECT_EQ(t2[0].Step, TutorialStepEnum::UseHint);
    EXPECT_FALSE(t2[0].Move.has_value());
    EXPECT_EQ(*t1[0].Move, Move(DirectionEnum::Right, 1));
    EXPECT_EQ(*t2[2].Move, Move(DirectionEnum::Left, 1));
    // Steps without an atlas still carry a valid picture range, from 1 to 1.
    for (const TutorialStep* s : {&t1[2], &t2[3]}) {
        EXPECT_EQ(s->AtlasName, "");
        EXPECT_EQ(s->ExplanationFirstImageIndex, 1);
        EXPECT_EQ(s->ExplanationLastImageIndex, 1);
    }
    EXPECT_EQ(t1[1].ExplanationFirstImageIndex, 176);
    EXPECT_EQ(t2[1].ExplanationLastImageIndex, 605);
    EXPECT_NE(t2[0].ExplanationText.find("given 60 Hints"), std::string::npos);
    EXPECT_NE(tutorials[1].Steps.at("fr")[0].ExplanationText.find("Tu as recu 60 points"),
              std::string::npos);
    EXPECT_EQ(tutorials[0].Steps.at("fr")[3].ExplanationOffset, 20);
    EXPECT_EQ(t1[0].StoryOffset, -10);
}

}  // namespace
