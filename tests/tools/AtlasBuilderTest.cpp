/*
 * Checks two asset tools, the packer that trims pictures into one atlas and the renderer that
 * turns JSON sound recipes into samples. The atlas tests build small pictures in memory, pack them
 * and then read the descriptor, the frames or the error text. The sound test compares note names
 * with known frequencies, renders a short loop and feeds in recipes that must be refused.
 */
#include "tools/assets/AtlasBuilder.h"

#include <gtest/gtest.h>

#include "tools/assets/SoundRecipe.h"

namespace {

// Only the alpha byte is set, because trimming depends on which pixels are opaque and the rest of
// the picture stays transparent.
assets::RgbaImage Square(int size, int opaqueX, int opaqueY, int opaqueSize) {
    assets::RgbaImage image(size, size);
    for (int y = opaqueY; y < opaqueY + opaqueSize; ++y) {
        for (int x = opaqueX; x < opaqueX + opaqueSize; ++x)
            image.Pixel(x, y)[3] = 255;
    }
    return image;
}

// The comparisons are strict, so rectangles that merely touch do not overlap: one from x 0 with
// width 10 and one starting at x 10 give 10 < 10, which is false.
bool Overlap(const assets::PixelRect& a, const assets::PixelRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

TEST(AtlasBuilderTest, TrimsAndDescribesWhereTheFrameSits) {
    assets::AtlasBuilder atlas;
    atlas.Add("dot", Square(40, 10, 12, 8));
    atlas.Add("empty", assets::RgbaImage(16, 16));
    atlas.Add("full", Square(30, 0, 0, 30));
    atlas.Pack();
    nlohmann::json d = atlas.Descriptor("A.png", 2);
    EXPECT_EQ(d["scale"], 2);
    // The size stays that of the untrimmed picture and the offset says where the trimmed part sat
    // in it; the third frame number is the trimmed width, 8 of the 40 pixels.
    EXPECT_EQ(d["elements"]["dot"]["size"], nlohmann::json({40, 40}));
    EXPECT_EQ(d["elements"]["dot"]["offset"], nlohmann::json({10, 12}));
    EXPECT_EQ(d["elements"]["dot"]["frame"][2], 8);
    EXPECT_EQ(d["elements"]["empty"]["frame"][2], 1);
    EXPECT_EQ(d["elements"]["full"]["offset"], nlohmann::json({0, 0}));

    // Frames, with their repeated border, never overlap.
    std::vector<assets::PixelRect> padded;
    for (const auto& [name, f] : atlas.Frames()) {
        // One pixel is added on each side, so a frame 8 pixels wide takes up 10.
        padded.push_back({f.frame.x - 1, f.frame.y - 1, f.frame.w + 2, f.frame.h + 2});
    }
    for (size_t i = 0; i < padded.size(); ++i) {
        for (size_t j = i + 1; j < padded.size(); ++j)
            EXPECT_FALSE(Overlap(padded[i], padded[j]));
    }
}

TEST(AtlasBuilderTest, FailsNamingTheElementThatDoesNotFit) {
    assets::AtlasBuilder atlas;
    atlas.Add("small", Square(10, 0, 0, 10));
    // Fully transparent pictures trim to one pixel; make this one opaque edge to edge.
    assets::RgbaImage wide(assets::AtlasBuilder::MAX_SIZE + 1, 2);
    for (int x = 0; x < wide.Width(); ++x)
        wide.Pixel(x, 0)[3] = 255;
    assets::AtlasBuilder failing;
    failing.Add("small", Square(10, 0, 0, 10));
    failing.Add("banner", std::move(wide));
    // The exception is caught by hand because its text matters: it must name the element that is
    // too wide and leave out the one that fits.
    try {
        failing.Pack();
        FAIL() << "an element wider than the atlas was packed";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("banner"), std::string::npos) << e.what();
        EXPECT_EQ(std::string(e.what()).find("small"), std::string::npos) << e.what();
    }
    // A name that is already taken is refused by Add itself, before any packing.
    EXPECT_THROW(atlas.Add("small", Square(4, 0, 0, 4)), std::runtime_error);
}

TEST(SoundRecipeTest, NotesLoopsAndErrors) {
    EXPECT_DOUBLE_EQ(assets::SoundRecipe::NoteFrequency("A4"), 440.0);
    // C#5 lies four semitones above A4, 440 * 2^(4/12), and Bb3 eleven below it, 440 * 2^(-11/12).
    EXPECT_NEAR(assets::SoundRecipe::NoteFrequency("C#5"), 554.365, 0.01);
    EXPECT_NEAR(assets::SoundRecipe::NoteFrequency("Bb3"), 233.082, 0.01);

    // A note held across the end of a loop sounds again at its start.
    nlohmann::json loop = {{"tempo", 120},
                           {"bars", 1},
                           {"loop", true},
                           {"instruments", {{"pad", {{"wave", "sine"}, {"release", 0.5}}}}},
                           {"tracks", {{{"instrument", "pad"}, {"notes", "-/3 A4/1"}}}}};
    std::vector<float> samples = assets::SoundRecipe::Render(loop, "loop");
    // Three beats of rest and one of A4 fill the bar: four beats at tempo 120 last 2 seconds, or
    // 88200 samples at 44100 a second. The release of 0.5 seconds therefore runs past the end and
    // has to wrap round into the silent start.
    ASSERT_EQ(samples.size(), 88200u);
    float head = 0;
    for (size_t i = 0; i < 4410; ++i)
        head = std::max(head, std::fabs(samples[i]));
    EXPECT_GT(head, 0.05f);

    nlohmann::json bad = {{"length", 0.1}, {"voices", {{{"wave", "buzz"}, {"duration", 0.1}}}}};
    EXPECT_THROW(assets::SoundRecipe::Render(bad, "bad"), std::runtime_error);
    // A misspelt key has to raise an error, or the release time it was meant to set would be lost
    // silently.
    nlohmann::json misspelt = {{"length", 0.1}, {"voices", {{{"duration", 0.1}, {"relase", 0.2}}}}};
    EXPECT_THROW(assets::SoundRecipe::Render(misspelt, "misspelt"), std::runtime_error);
}

}  // namespace
