/*
 * Drives the static functions of AudioManager and reads the effect back from the AudioPlayer given
 * to Init. Clips come from the built assets, so the resource root is set before Init. TearDown
 * resets the manager while the player still exists, since the player is a member of the fixture.
 */
#include "content/AudioManager.h"

#include <gtest/gtest.h>

#include "ContentTestSupport.h"
#include "engine/AudioPlayer.h"
#include "engine/Resources.h"
#include "model/Config.h"

namespace {

class AudioManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Resources::SetRoot(content_test::BuiltAssets());
        AudioManager::Init(player);
    }
    void TearDown() override {
        AudioManager::Reset();
        engine::Resources::Reset();
        // The settings are static and outlive the test, so the volumes changed below are put back
        // for the next one.
        Config::MusicVolume = 0.3f;
        Config::SoundVolume = 1.0f;
    }
    engine::AudioPlayer player{true};
};

TEST_F(AudioManagerTest, MusicStartsOnceUntilStopped) {
    AudioManager::PlayMusic("Quoxle Theme");
    AudioManager::SetMusicPitch(1.3f);
    AudioManager::PlayMusic("Quoxle Theme");
    EXPECT_EQ(AudioManager::CurrentMusic(), "Quoxle Theme");
    EXPECT_EQ(player.GetMusic(), "Quoxle Theme");
    AudioManager::StopMusic();
    EXPECT_EQ(AudioManager::CurrentMusic(), "");
    EXPECT_EQ(player.GetMusic(), "");
    AudioManager::PlayMusic("Quoxle Theme");
    EXPECT_EQ(player.GetMusic(), "Quoxle Theme");
    // Another name replaces the current music without a StopMusic in between.
    AudioManager::PlayMusic("Quoxle Theme 2");
    EXPECT_EQ(player.GetMusic(), "Quoxle Theme 2");
}

TEST_F(AudioManagerTest, VolumesComeFromTheSettings) {
    Config::MusicVolume = 0.5f;
    Config::SoundVolume = 0.0f;
    // This call carries the new settings over to the player.
    AudioManager::UpdateVolumes();
    EXPECT_FLOAT_EQ(player.GetMusicVolume(), 0.5f);
    EXPECT_FLOAT_EQ(player.GetEffectsVolume(), 0.0f);
}

TEST_F(AudioManagerTest, WorldSoundsPreloadOnDemand) {
    EXPECT_TRUE(AudioManager::PreloadSoundEffect("Blackhole"));
    EXPECT_TRUE(AudioManager::PreloadSoundEffect("Teleport"));
    EXPECT_FALSE(AudioManager::PreloadSoundEffect("NoSuchClip"));
}

TEST_F(AudioManagerTest, EffectsOverlapAndStopTogether) {
    AudioManager::PlaySoundEffect("Poc");
    AudioManager::PlaySurpriseSound();
    AudioManager::PlayErrorSound();
    // No update runs between the calls, so all three effects still count as playing.
    EXPECT_EQ(player.GetPlayingEffectCount(), 3);
    AudioManager::StopSoundEffects();
    EXPECT_EQ(player.GetPlayingEffectCount(), 0);
}

}  // namespace
