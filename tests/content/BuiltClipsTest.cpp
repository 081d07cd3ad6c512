/*
 * Opens the built sounds and music with libsndfile and holds their measurements against limits.
 * Inspect reads a whole file into memory and reduces it to a ClipFacts; the two tests walk the
 * names in GameClips and check the result. Sounds are judged by their peak, music by its average
 * level.
 */
#include <gtest/gtest.h>

#include <sndfile.h>

#include <cmath>
#include <vector>

#include "ContentTestSupport.h"
#include "content/GameClips.h"

namespace {

struct ClipFacts {
    bool readable = false;
    int sampleRate = 0;
    double seconds = 0;
    double peak = 0;
    double rms = 0;
    double edgeJump = 0;  // largest step between the last and the first samples
};

// A file that cannot be opened gives the default facts with readable false, so callers check that
// before any figure.
ClipFacts Inspect(const std::filesystem::path& path) {
    ClipFacts facts;
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file)
        return facts;
    // A frame holds one sample for each channel, so 1000 stereo frames need 2000 floats. The read
    // call below counts in frames, not in samples.
    std::vector<float> samples(static_cast<size_t>(info.frames * info.channels));
    sf_readf_float(file, samples.data(), info.frames);
    sf_close(file);
    facts.readable = !samples.empty();
    facts.sampleRate = info.samplerate;
    facts.seconds = double(info.frames) / info.samplerate;
    double sum = 0;
    for (float s : samples) {
        facts.peak = std::max(facts.peak, double(std::fabs(s)));
        sum += double(s) * s;
    }
    // Samples 0.3 and -0.4 give sqrt(0.25 / 2), about 0.35.
    facts.rms = samples.empty() ? 0 : std::sqrt(sum / samples.size());
    if (!samples.empty())
        facts.edgeJump = std::fabs(samples.back() - samples.front());
    return facts;
}

TEST(BuiltClipsTest, EverySoundExistsIsShortAndAudible) {
    std::vector<const char*> sounds(GameClips::PRELOADED_SOUNDS.begin(),
                                    GameClips::PRELOADED_SOUNDS.end());
    sounds.insert(sounds.end(), GameClips::WORLD_SOUNDS.begin(), GameClips::WORLD_SOUNDS.end());
    for (const char* name : sounds) {
        ClipFacts clip =
            Inspect(content_test::BuiltAssets() / "Sounds" / (std::string(name) + ".wav"));
        ASSERT_TRUE(clip.readable) << name;
        EXPECT_EQ(clip.sampleRate, 44100) << name;
        EXPECT_LT(clip.seconds, 8.0) << name;  // the wheel turns for 7 s
        EXPECT_GT(clip.peak, 0.1) << name << " is nearly silent";
        // Full scale is 1.0, so a peak that reaches it suggests that the tops of the wave were cut
        // off.
        EXPECT_LT(clip.peak, 1.0) << name << " clips";
        // Clips fade in and out, so they start and stop without a click.
        EXPECT_LT(clip.edgeJump, 0.01) << name;
    }
}

TEST(BuiltClipsTest, EveryMusicTrackExistsAndLoops) {
    for (const char* name : GameClips::MUSIC) {
        ClipFacts track =
            Inspect(content_test::BuiltAssets() / "Music" / (std::string(name) + ".ogg"));
        ASSERT_TRUE(track.readable) << name;
        EXPECT_GT(track.seconds, 8.0) << name;
        // The average level is used because one loud moment would give a nearly silent track a
        // high peak.
        EXPECT_GT(track.rms, 0.02) << name << " is nearly silent";
        // A seamless loop: the end leads straight into the start.
        EXPECT_LT(track.edgeJump, 0.15) << name;
    }
}

}  // namespace
