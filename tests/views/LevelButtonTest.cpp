/*
 * Builds level buttons directly from a level, a grade and two flags, then checks which picture,
 * lock and number label result. No stage is needed, since everything checked is set up by the
 * constructor or by SetBlendMode. The static assets are built before each test and reset after it.
 */
#include <gtest/gtest.h>

#include <memory>

#include "content/AssetsManager.h"
#include "model/CampaignLevel.h"
#include "model/ChallengeLevel.h"
#include "views/LevelButton.h"

namespace {

class LevelButtonTest : public ::testing::Test {
protected:
    LevelButtonTest() {
        AssetsManager::BuildAssetsCollection();
        AssetsManager::CurrentWorld = AssetsManager::GetWorld(1);
    }
    ~LevelButtonTest() override { AssetsManager::Reset(); }

    // The grade is not set here; each test passes it to the button separately, so lock and grade
    // can disagree.
    static std::shared_ptr<CampaignLevel> Campaign(int number, bool locked) {
        auto level = std::make_shared<CampaignLevel>();
        level->Number = number;
        level->IsLocked = locked;
        return level;
    }
};

TEST_F(LevelButtonTest, TheGridsSmallButtonShowsTheGradeAndTheNumberAtItsTopLeftCorner) {
    LevelButton medal(Campaign(7, false), LevelStateEnum::Badged, true, true);
    EXPECT_EQ(medal.BGSprite->GetElementName(), "level_medal_small");
    EXPECT_EQ(medal.GetLockSprite(), nullptr);
    ASSERT_NE(medal.GetNumberLabel(), nullptr);
    EXPECT_EQ(medal.GetNumberLabel()->GetText(), "7");
    EXPECT_EQ(medal.GetNumberLabel()->GetAnchor().x, 0);
    EXPECT_EQ(medal.GetNumberLabel()->GetAnchor().y, 1);
    // The label starts 1 unit left of the picture's left edge and its top is 10 units above the
    // picture's top edge; the anchor (0, 1) makes its own top left corner the reference point.
    EXPECT_FLOAT_EQ(medal.GetNumberLabel()->GetX(), -medal.BGSprite->GetWidth() / 2 - 1);
    EXPECT_FLOAT_EQ(medal.GetNumberLabel()->GetY(), medal.BGSprite->GetHeight() / 2 + 10);

    // A locked level shows the lock over the plain picture, whatever its stored grade.
    LevelButton locked(Campaign(8, true), LevelStateEnum::Stared, true, true);
    EXPECT_EQ(locked.BGSprite->GetElementName(), "level_unresolved_small");
    ASSERT_NE(locked.GetLockSprite(), nullptr);
    EXPECT_FLOAT_EQ(locked.GetLockSprite()->GetScale(), 1);
}

TEST_F(LevelButtonTest, TheSummariesLargeButtonHasNoNumberAndABiggerLock) {
    LevelButton star(Campaign(2, false), LevelStateEnum::Stared, false, false);
    EXPECT_EQ(star.BGSprite->GetElementName(), "level_star");
    EXPECT_EQ(star.GetNumberLabel(), nullptr);

    LevelButton locked(Campaign(9, true), LevelStateEnum::Unresolved, false, false);
    ASSERT_NE(locked.GetLockSprite(), nullptr);
    EXPECT_FLOAT_EQ(locked.GetLockSprite()->GetScale(), 1.75f);
    // Set on the button after construction, the mode must reach both the picture and the lock
    // drawn over it.
    locked.SetBlendMode(engine::BlendMode::Additive);
    EXPECT_EQ(locked.BGSprite->GetBlendMode(), engine::BlendMode::Additive);
    EXPECT_EQ(locked.GetLockSprite()->GetBlendMode(), engine::BlendMode::Additive);

    // Only campaign levels show a grade.
    auto challenge = std::make_shared<ChallengeLevel>();
    // Unlocked on purpose: a locked level shows the plain picture too, so otherwise the check
    // couldn't tell that the Badged grade was ignored because of the level's type.
    challenge->IsLocked = false;
    LevelButton other(challenge, LevelStateEnum::Badged, false, false);
    EXPECT_EQ(other.BGSprite->GetElementName(), "level_unresolved");
}

}  // namespace
