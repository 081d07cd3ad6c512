/*
 * Plays small generated sound files through AudioPlayer and checks decoding, effect counts, music
 * settings and which track is heard. The fixture writes the files under a temporary resource root,
 * and clips are then asked for by bare name. Music decodes in the background, so a test asks for a
 * track, calls Update until loading ends, and then looks at what sounds. Tracks already decoded
 * skip that wait.
 */
#include "engine/AudioPlayer.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>
#include <vector>

#include "engine/Log.h"
#include "engine/Resources.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Writes a mono clip at 44100 Hz, so 44100 frames last one second. A failed ASSERT leaves only
// this helper, and the calling test goes on.
void WriteClip(const fs::path& file, int format, int frames) {
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 1;
    info.format = format;
    SNDFILE* sound = sf_open(file.string().c_str(), SFM_WRITE, &info);
    // There is no handle after a failed open, so the null argument asks libsndfile for the error
    // of that open.
    ASSERT_NE(sound, nullptr) << sf_strerror(nullptr);
    std::vector<short> samples(frames, 1000);
    sf_writef_short(sound, samples.data(), frames);
    // Closing completes the file, which has to happen before a player decodes it.
    sf_close(sound);
}

class AudioPlayerTest : public ::testing::Test {
protected:
    // The random suffix keeps test runs going on at the same time out of each other's folders.
    fs::path root =
        fs::temp_directory_path() / ("quoxle-audio-" + std::to_string(std::random_device{}()));
    void SetUp() override {
        fs::create_directories(root / "Sounds");
        fs::create_directories(root / "Music");
        WriteClip(root / "Sounds/Poc.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100);
        WriteClip(root / "Music/Theme.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 44100);
        Resources::SetRoot(root);
    }
    void TearDown() override {
        // Players are locals of the test bodies, so they are gone before the root is reset and its
        // files are deleted.
        Resources::Reset();
        fs::remove_all(root);
    }
};

TEST_F(AudioPlayerTest, ClipsDecodeAndMissingOnesAreNotPlayed) {
    AudioClip clip;
    ASSERT_TRUE(AudioPlayer::Decode(root / "Music/Theme.ogg", clip));
    EXPECT_EQ(clip.channels, 1);
    EXPECT_EQ(clip.sampleRate, 44100);
    // One second of mono sound is about 44100 samples; a lower bound is enough to show that the
    // whole clip was decoded.
    EXPECT_GT(clip.samples.size(), 40000u);

    AudioPlayer player(true);
    EXPECT_TRUE(player.PreloadEffect("Poc"));
    EXPECT_FALSE(player.PreloadEffect("Nope"));
    player.PlayEffect("Nope", 1);
    EXPECT_EQ(player.GetPlayingEffectCount(), 0);
    // A clip that cannot be found does not count as started, and music that cannot be found leaves
    // the current name empty.
    EXPECT_EQ(player.GetStartedEffectCount(), 0);
    player.PlayMusic("Nope");
    EXPECT_EQ(player.GetMusic(), "");
}

TEST_F(AudioPlayerTest, EffectsOverlapAndStopTogetherAndMusicKeepsItsSettings) {
    AudioPlayer player(true);
    player.PlayEffect("Poc", 1);
    player.PlayEffect("Poc", 0.2f);
    EXPECT_EQ(player.GetPlayingEffectCount(), 2);
    player.StopAllEffects();
    EXPECT_EQ(player.GetPlayingEffectCount(), 0);
    // The started count is a running total: stopping brings the playing count from 2 to 0 but
    // leaves this one at 2.
    EXPECT_EQ(player.GetStartedEffectCount(), 2);

    // Set before any track exists; PlayMusic must apply these values rather than reset them.
    player.SetMusicVolume(0.5f);
    player.SetMusicPitch(1.3f);
    player.PlayMusic("Theme");
    EXPECT_EQ(player.GetMusic(), "Theme");
    EXPECT_FLOAT_EQ(player.GetMusicVolume(), 0.5f);
    EXPECT_FLOAT_EQ(player.GetMusicPitch(), 1.3f);
    player.SetMusicPitch(0);  // refused by OpenAL: kept just above
    EXPECT_GT(player.GetMusicPitch(), 0);
    player.StopMusic();
    EXPECT_EQ(player.GetMusic(), "");
}

// Runs the player's frames until no track is decoding any more.
void UpdateUntilDecoded(AudioPlayer& player) {
    // The deadline turns a decode that never ends into a failed check instead of a hanging test.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (player.IsMusicLoading() && std::chrono::steady_clock::now() < end) {
        // Called on every turn so that the player can take in a finished decode; the short sleep
        // leaves time to the decoding thread.
        player.Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(player.IsMusicLoading());
}

TEST_F(AudioPlayerTest, TracksDecodeOffTheMainThreadAndTheLastOneAskedForIsHeard) {
    // Four seconds against the one second of Theme, which gives its decode more work.
    WriteClip(root / "Music/Other.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 4 * 44100);
    AudioPlayer player(true);
    player.PlayMusic("Theme");
    // The name is that of the track asked for, even before it can sound.
    EXPECT_EQ(player.GetMusic(), "Theme");
    UpdateUntilDecoded(player);
    EXPECT_TRUE(player.IsMusicSounding());

    // A new track still decoding is replaced by one heard before, which sounds at once; the
    // first one's decode finishing later does not take over.
    player.PlayMusic("Other");
    EXPECT_FALSE(player.IsMusicSounding());
    player.PlayMusic("Theme");
    // No Update comes between the request and this check: a track decoded earlier must start
    // within PlayMusic itself.
    EXPECT_TRUE(player.IsMusicSounding());
    UpdateUntilDecoded(player);
    EXPECT_EQ(player.GetMusic(), "Theme");
    EXPECT_TRUE(player.IsMusicSounding());

    // Stopped while decoding: nothing sounds when the decode ends, nor on coming back.
    player.PlayMusic("Other");
    player.StopMusic();
    player.Suspend();
    // Resume may only bring back music that was still wanted, and StopMusic has cancelled this
    // track.
    player.Resume();
    UpdateUntilDecoded(player);
    EXPECT_FALSE(player.IsMusicSounding());
    player.PlayMusic("Other");  // decoded by now
    EXPECT_TRUE(player.IsMusicSounding());
    player.Suspend();
    EXPECT_FALSE(player.IsMusicSounding());
    player.Resume();
    EXPECT_TRUE(player.IsMusicSounding());
}

TEST_F(AudioPlayerTest, AnUnreadableTrackIsDroppedOnceItsDecodeFails) {
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // player opens it.
    std::ofstream(root / "Music/Broken.ogg") << "not a sound";
    std::vector<std::string> warnings;
    // The sink refers to the local warnings list, so it is removed before the test returns.
    Log::SetSink([&](LogLevel level, std::string_view message) {
        if (level == LogLevel::Warning)
            warnings.emplace_back(message);
    });
    {
        // The inner scope destroys the player while the sink is still set, so warnings logged
        // during destruction would be collected too.
        AudioPlayer player(true);
        player.PlayMusic("Broken");
        UpdateUntilDecoded(player);
        EXPECT_EQ(player.GetMusic(), "");
        EXPECT_FALSE(player.IsMusicSounding());
        player.PlayMusic("Broken");  // known unreadable: refused at once
        EXPECT_EQ(player.GetMusic(), "");
        EXPECT_FALSE(player.IsMusicLoading());
        // Destroyed while a track decodes: the decode ends first.
        player.PlayMusic("Theme");
    }
    Log::SetSink({});
    // Broken was asked for twice but warned about once, and the interrupted Theme adds nothing.
    EXPECT_EQ(warnings,
              std::vector<std::string>{"Audio clip not found or unreadable: Music/Broken.ogg"});
}

}  // namespace
}  // namespace engine
