/*
 * Steps animated sprites through time by hand and checks which picture they show. Each test first
 * puts a small in-memory atlas into the shared AtlasManager, because an animation works out its
 * frames from the pictures found there, and then plays the sprite with chosen update times.
 * TearDown empties the manager, so no test sees the pictures of another.
 */
#include "content/AnimatedSprite.h"

#include <gtest/gtest.h>

#include "content/SimpleAnimatedSprite.h"
#include "engine/Atlas.h"
#include "engine/AtlasManager.h"

namespace {

// An atlas in memory holding Anim_0001 ... Anim_<last>, without the numbers given as gaps.
void AddPictures(int last, std::initializer_list<int> gaps = {}) {
    std::map<std::string, engine::AtlasElement> elements;
    for (int i = 1; i <= last; ++i) {
        if (std::find(gaps.begin(), gaps.end(), i) != gaps.end())
            continue;
        elements[SpriteAnimation::PictureName("Anim_", i)] = {{0, 0, 1, 1}, {0, 0}, {1, 1}};
    }
    for (const char* halo : {"halo_a", "halo_b"})
        elements[halo] = {{0, 0, 1, 1}, {0, 0}, {1, 1}};
    engine::AtlasManager::Add("Test", std::make_shared<engine::Atlas>(
                                          "Test", engine::Texture::PlainWhite(), 1.0f, elements));
}

class AnimatedSpriteTest : public ::testing::Test {
protected:
    void TearDown() override { engine::AtlasManager::Reset(); }

    // The frame numbers shown after each of `steps` updates of one period and a bit.
    static std::vector<int> Shown(AnimatedSprite& sprite, int steps) {
        std::vector<int> shown;
        for (int i = 0; i < steps; ++i) {
            // This is 0.1 ms over the 45 ms period, so rounding does not lose a step. Even 131
            // updates add only 13.1 ms in total, too little for an additional frame.
            sprite.Update(0.0451f);
            const std::string& name = sprite.GetElementName();
            // Picture names end in four digits: Anim_0049 gives 49.
            shown.push_back(std::stoi(name.substr(name.size() - 4)));
        }
        return shown;
    }
};

TEST_F(AnimatedSpriteTest, FramesWithoutAPictureHoldThePreviousOne) {
    AddPictures(100, {50});
    SpriteAnimation anim("play", "Anim_", 1, 100, 45, 1, 100, true);
    // The number without a picture gets no entry of its own, which leaves 99 of 100.
    EXPECT_EQ(anim.Frames().size(), 99u);
    AnimatedSprite sprite("Anim");
    sprite.AddAnimation(anim);
    sprite.Play("play");
    EXPECT_EQ(sprite.GetElementName(), "Anim_0001");
    std::vector<int> shown = Shown(sprite, 50);
    // Play starts on frame 1 and shown[0] is taken after one update, so shown[i] belongs to frame
    // i + 2.
    EXPECT_EQ(shown[47], 49);  // frame 49
    EXPECT_EQ(shown[48], 49);  // frame 50 has no picture
    EXPECT_EQ(shown[49], 51);
}

TEST_F(AnimatedSpriteTest, LoopHoldsTheLastPictureThroughTheFrameRange) {
    AddPictures(100);
    AnimatedSprite sprite("Anim");
    sprite.AddAnimation(SpriteAnimation("loop", "Anim_", 1, 100, 45, 1, 130, true));
    sprite.Play("loop");
    std::vector<int> shown = Shown(sprite, 131);
    int hundreds = static_cast<int>(std::count(shown.begin(), shown.end(), 100));
    // The pictures end at 100 but the frames run to 130, so frames 100 to 130 show picture 100: 31
    // entries, shown[98] to shown[128]. The next update wraps round to frame 1.
    EXPECT_EQ(hundreds, 31);
    EXPECT_EQ(shown[129], 1);
}

TEST_F(AnimatedSpriteTest, OnceStopsOnTheLastFrameAndLongFramesCatchUp) {
    AddPictures(10);
    AnimatedSprite sprite("Anim");
    sprite.AddAnimation(SpriteAnimation("once", "Anim_", 1, 10, 45, 1, 10, false));
    sprite.Play("once");
    // 181 ms holds four whole periods, which takes frame 1 to frame 5 in a single call.
    sprite.Update(0.045f * 4 + 0.001f);  // four periods in one frame
    EXPECT_EQ(sprite.CurrentFrame(), 5);
    for (int i = 0; i < 20; ++i)
        sprite.Update(0.05f);
    EXPECT_EQ(sprite.GetElementName(), "Anim_0010");
}

TEST_F(AnimatedSpriteTest, PlayingAnUnknownNameOrPausedChangesNothing) {
    AddPictures(10);
    AnimatedSprite sprite("Anim");
    sprite.AddAnimation(SpriteAnimation("a", "Anim_", 1, 10, 45, 1, 10, true));
    sprite.Play("a");
    sprite.Update(0.05f);
    sprite.Play("missing");
    EXPECT_EQ(sprite.CurrentFrame(), 2);
    sprite.Pause();
    EXPECT_TRUE(sprite.IsPaused());
    // Over eleven periods pass here, yet the paused sprite keeps its frame.
    sprite.Update(0.5f);
    EXPECT_EQ(sprite.CurrentFrame(), 2);
}

TEST_F(AnimatedSpriteTest, SimpleAnimatedSpriteCyclesItsPictures) {
    AddPictures(1);
    SimpleAnimatedSprite halo({"halo_a", "halo_b"}, 0.2f);
    EXPECT_EQ(halo.GetElementName(), "halo_a");
    halo.Update(0.21f);
    EXPECT_EQ(halo.GetElementName(), "halo_b");
    halo.Update(0.41f);  // two steps: back to b
    EXPECT_EQ(halo.GetElementName(), "halo_b");
    // An empty list leaves the last picture in place.
    halo.SetContent({}, 0.1f);
    EXPECT_EQ(halo.GetElementName(), "halo_b");
}

}  // namespace
