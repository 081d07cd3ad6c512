/*
 * Checks how atlases, fonts, text files and particle settings are read from disk, using small JSON
 * and PNG files written to a temporary folder. Most tests write files, set the scale suffix where
 * it matters, load an atlas by name, then look up its elements, which is the point where a
 * preloaded picture has to be ready. Atlases, fonts, the resource root and the log sink are
 * reached through static calls, so state outlives a single test and must be put back. Several
 * tests race worker threads on purpose, so their expectations hold whichever side finishes first.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "engine/Application.h"
#include "engine/AtlasManager.h"
#include "engine/BitmapFont.h"
#include "engine/Log.h"
#include "engine/ParticleEffect.h"
#include "engine/Resources.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Gives each test a resource root of its own and clears the shared managers afterwards, so an
// atlas named "UI" in one test can't be found by the next.
class ResourcesTest : public ::testing::Test {
protected:
    fs::path root;

    // The random number in the folder name keeps runs at the same time apart. Both subfolders are
    // made here because an output file stream doesn't create missing parents; a test writing
    // elsewhere, such as under Levels, must create that folder first.
    void SetUp() override {
        root = fs::temp_directory_path() /
               ("quoxle-resources-" + std::to_string(std::random_device{}()));
        fs::create_directories(root / "Atlases");
        fs::create_directories(root / "Fonts");
        Resources::SetRoot(root);
    }
    // The managers let go of what they loaded before the folder is deleted. The decode limit and
    // the log sink aren't restored here, so a test changing either must do it itself.
    void TearDown() override {
        AtlasManager::Reset();
        BitmapFont::Reset();
        Resources::Reset();
        fs::remove_all(root);
    }
    // The stream is a temporary, closed at the end of the statement, so the file is complete on
    // disk when the call returns.
    void Write(const std::string& path, const std::string& text) {
        std::ofstream(root / path) << text;
    }
    // Fills the whole picture with one colour, opaque white by default. Tests tell pictures apart
    // by that colour, and an alpha below 255 makes the picture count as not opaque.
    void WritePng(const std::string& path, int width, int height,
                  SDL_Color color = {255, 255, 255, 255}) {
        SDL_Surface* s =
            SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, color.r, color.g, color.b, color.a));
        IMG_SavePNG(s, (root / path).string().c_str());
        SDL_FreeSurface(s);
    }
    // Writes a descriptor and its picture under the same base name. `elements` is the inside of
    // the JSON object without its outer braces, and frames must fit a picture of 64 * scale pixels
    // a side: 128 x 128 at scale 2.
    void WriteAtlas(const std::string& name, int scale, const std::string& elements) {
        WritePng("Atlases/" + name + ".png", 64 * scale, 64 * scale);
        Write("Atlases/" + name + ".json", "{\"image\":\"" + name +
                                               ".png\",\"scale\":" + std::to_string(scale) +
                                               ",\"elements\":{" + elements + "}}");
    }
};

TEST_F(ResourcesTest, TextResourcesAreReadByPathAndPathsCannotLeaveTheRoot) {
    fs::create_directories(root / "Levels/World1");
    Write("Levels/World1/1", "{\"level\":1}");
    EXPECT_EQ(Resources::LoadText("Levels/World1/1"), "{\"level\":1}");
    EXPECT_EQ(Resources::LoadText("Levels/World1/2"), std::nullopt);
    EXPECT_EQ(Resources::LoadText("Levels"), std::nullopt);  // a folder is no resource
    // In turn: a climb out at the start, a climb hidden behind a real folder name, an absolute
    // path, and the empty path.
    for (const char* bad : {"../etc/passwd", "Levels/../../x", "/etc/passwd", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(Resources::FileOf(bad).has_value());
    }
}

TEST_F(ResourcesTest, AtlasesLoadAtTheScreensResolutionAndDrawAtTheirOneTimesSize) {
    WriteAtlas("UI", 1, "\"icon\":{\"frame\":[0,0,20,10],\"offset\":[2,3],\"size\":[24,16]}");
    WriteAtlas("UI_Scale2", 2,
               "\"icon\":{\"frame\":[0,0,40,20],\"offset\":[4,6],\"size\":[48,32]}");
    WriteAtlas("Themes1", 1, "\"background\":{\"frame\":[0,0,64,64]}");
    // Must come before the loads, since the suffix decides which files a plain name such as "UI"
    // leads to.
    Resources::SetScaleSuffix("_Scale2");
    ASSERT_TRUE(AtlasManager::Load("UI"));
    ASSERT_TRUE(AtlasManager::Load("Themes1"));  // no 2x files: the 1x ones serve
    ElementRef icon = AtlasManager::FindElement("icon");
    ASSERT_TRUE(icon);
    // Both UI descriptors give the icon the same drawn size, so only the atlas's scale shows that
    // the 2x files were chosen.
    EXPECT_FLOAT_EQ(icon.atlas->GetScale(), 2.0f);
    Sprite sprite("icon");
    // The 2x descriptor says 48 x 32, and divided by its scale of 2 that is 24 x 16.
    EXPECT_EQ(sprite.GetSize(), (Vec2{24, 16}));
    // This element gives no "size", so its frame of 64 x 64 at scale 1 stands for it.
    EXPECT_EQ(Sprite("background").GetSize(), (Vec2{64, 64}));

    // Unloading forgets the atlas; a sprite drawing from it keeps its picture alive.
    AtlasManager::Unload("UI");
    EXPECT_FALSE(AtlasManager::HasElement("icon"));
    EXPECT_TRUE(sprite.HasPicture());
    EXPECT_FALSE(Sprite("icon").HasPicture());
    // The built-in white element belongs to no unloaded file, so it is still found.
    EXPECT_TRUE(AtlasManager::HasElement(AtlasManager::PLAIN_WHITE));
}

// Preloaded atlases decode on worker threads; whether their decode has finished or not when they
// are loaded, they come out as loading them on the spot does.
TEST_F(ResourcesTest, PreloadedAtlasesAreTheOnesLoadedOnTheSpot) {
    const SDL_Color red{200, 0, 0, 255}, green{0, 200, 0, 128}, blue{0, 0, 200, 255};
    WritePng("Atlases/UI.png", 1024, 1024, red);
    WritePng("Atlases/UI_Scale2.png", 2048, 2048, green);
    WritePng("Atlases/Themes1.png", 1024, 1024, blue);
    // The element's name follows from the image's first letter: both UI pictures hold "icon", and
    // Themes1 holds "background".
    const auto descriptor = [](const char* image, int scale) {
        return std::string("{\"image\":\"") + image + "\",\"scale\":" + std::to_string(scale) +
               ",\"elements\":{\"" + (image[0] == 'U' ? "icon" : "background") +
               "\":{\"frame\":[0,0,64,64]}}}";
    };
    Write("Atlases/UI.json", descriptor("UI.png", 1));
    Write("Atlases/UI_Scale2.json", descriptor("UI_Scale2.png", 2));
    Write("Atlases/Themes1.json", descriptor("Themes1.png", 1));
    Resources::SetScaleSuffix("_Scale2");

    // Reads the top-left pixel byte by byte, which relies on the surface keeping its bytes in the
    // order red, green, blue, alpha. One pixel is enough because each picture is a single colour.
    const auto colourOf = [](const ElementRef& ref) {
        const SDL_Surface* pixels = ref.atlas->GetTexture()->GetPixels();
        const auto* p = static_cast<const Uint8*>(pixels->pixels);
        return SDL_Color{p[0], p[1], p[2], p[3]};
    };
    // An empty optional means no preload at all, while an optional holding "" preloads the 1x
    // files. The last case therefore has the wrong UI picture prepared, and Load must still come
    // out with the 2x one.
    const struct {
        const char* what;
        std::optional<std::string> preloadSuffix;
    } cases[] = {{"loaded on the spot", std::nullopt},
                 {"preloaded at the screen's resolution", "_Scale2"},
                 {"preloaded at another resolution", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AtlasManager::Reset();
        if (c.preloadSuffix)
            AtlasManager::Preload({"UI", "Themes1"}, *c.preloadSuffix);
        EXPECT_FALSE(AtlasManager::HasElement("icon"));  // preloaded is not loaded
        ASSERT_TRUE(AtlasManager::Load("Themes1"));
        ASSERT_TRUE(AtlasManager::Load("UI"));
        const ElementRef icon = AtlasManager::FindElement("icon");
        const ElementRef background = AtlasManager::FindElement("background");
        ASSERT_TRUE(icon && background);
        EXPECT_EQ(icon.atlas->GetName(), "Atlases/UI_Scale2");
        EXPECT_FLOAT_EQ(icon.atlas->GetScale(), 2);
        EXPECT_EQ(icon.atlas->GetTexture()->GetWidth(), 2048);
        const SDL_Color iconColour = colourOf(icon), backgroundColour = colourOf(background);
        // The 1x picture is red and opaque and would give 0 and 255 here, so this pair proves
        // which file was decoded.
        EXPECT_EQ(std::tie(iconColour.g, iconColour.a), std::make_tuple(Uint8{200}, Uint8{128}));
        EXPECT_EQ(std::tie(backgroundColour.b, backgroundColour.a),
                  std::make_tuple(Uint8{200}, Uint8{255}));
        EXPECT_FALSE(icon.element->opaque);
        EXPECT_TRUE(background.element->opaque);
    }
}

// A preloaded atlas is made only when one of its elements is looked up, yet lookups still go
// oldest atlas first: an element of the same name in a later atlas never stands in for it.
TEST_F(ResourcesTest, LookupsWaitOnlyForTheAtlasHoldingTheElementAndKeepTheOrder) {
    WritePng("Atlases/Themes1.png", 1024, 1024, {0, 0, 200, 255});
    Write("Atlases/Themes1.json",
          "{\"image\":\"Themes1.png\",\"elements\":{\"shared\":{\"frame\":[0,0,8,8]},"
          "\"own\":{\"frame\":[8,8,8,8]}}}");
    AtlasManager::Preload({"Themes1"}, "");
    ASSERT_TRUE(AtlasManager::Load("Themes1"));
    std::map<std::string, AtlasElement> elements;
    elements["shared"] = AtlasElement{{0, 0, 2, 2}, {0, 0}, {2, 2}};
    elements["later"] = AtlasElement{{0, 0, 2, 2}, {0, 0}, {2, 2}};
    // Built in memory on the plain white texture, so it has no decode to wait for. Being added
    // after Themes1, it comes second in the lookup order although it is ready first.
    auto later = std::make_shared<Atlas>("Later", Texture::PlainWhite(), 1.0f, elements);
    AtlasManager::Add("Later", later);

    EXPECT_EQ(AtlasManager::FindElement("later").atlas, later);
    const ElementRef shared = AtlasManager::FindElement("shared");
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared.atlas->GetName(), "Atlases/Themes1");
    // The width is that of the file's picture, so the element really comes from the decoded atlas.
    EXPECT_EQ(shared.atlas->GetTexture()->GetWidth(), 1024);
    EXPECT_EQ(AtlasManager::FindElement("own").atlas, shared.atlas);
    EXPECT_FALSE(AtlasManager::FindElement("none"));
    AtlasManager::Unload("Themes1");
    // With the older atlas gone, the same name now leads to the next one holding it.
    EXPECT_EQ(AtlasManager::FindElement("shared").atlas, later);
}

// Decodes under way when their atlases are unloaded, reset or the application closes are
// finished and freed (the sanitizers check the rest), and the atlases load again afterwards.
TEST_F(ResourcesTest, PreloadsDroppedWhileDecodingLeaveNothingBehind) {
    for (const char* name : {"A", "B", "C"}) {
        WritePng("Atlases/" + std::string(name) + ".png", 2048, 2048);
        Write("Atlases/" + std::string(name) + ".json", std::string("{\"image\":\"") + name +
                                                            ".png\",\"elements\":{\"" + name +
                                                            "\":{\"frame\":[0,0,8,8]}}}");
    }
    // The first round drops atlases in three states: A loaded but never looked up, B loaded and
    // then unloaded, C only preloaded.
    AtlasManager::Preload({"A", "B", "C"}, "");
    AtlasManager::Load("A");
    AtlasManager::Load("B");
    AtlasManager::Unload("B");
    AtlasManager::Reset();
    AtlasManager::Preload({"A", "B", "C"}, "");
    AtlasManager::Load("C");
    {
        // The inner block destroys the application at its closing brace, while decodes from the
        // second preload may still be running.
        ApplicationSettings settings;
        settings.headless = true;
        Application application(settings);
    }
    for (const char* name : {"A", "B", "C"}) {
        ASSERT_TRUE(AtlasManager::Load(name)) << name;
        EXPECT_TRUE(AtlasManager::HasElement(name));
    }
}

// Stopping the workers (the game closing) ends a decode under way instead of waiting for it; an
// atlas loaded meanwhile is decoded again by the main thread when it is looked up.
TEST_F(ResourcesTest, StoppedDecodesEndEarlyAndTheirAtlasesStillLoad) {
    WritePng("Atlases/Big.png", 2048, 2048, {10, 20, 30, 255});
    std::string error;
    // Raised before the decode starts, so the outcome doesn't depend on timing: no surface, and an
    // error that says it was stopped.
    std::atomic<bool> stop = true;
    EXPECT_EQ(Texture::DecodeFile(root / "Atlases/Big.png", error, &stop), nullptr);
    EXPECT_NE(error.find("stopped"), std::string::npos) << error;
    // Four bytes a pixel: 2048 * 2048 * 4 = 16,777,216. A file that isn't a picture counts as 0
    // bytes.
    EXPECT_EQ(Texture::DecodedBytes(root / "Atlases/Big.png"), size_t{2048} * 2048 * 4);
    Write("Atlases/Not.png", "not a picture at all, nor a header");
    EXPECT_EQ(Texture::DecodedBytes(root / "Atlases/Not.png"), 0u);

    Write("Atlases/Big.json",
          "{\"image\":\"Big.png\",\"elements\":{\"big\":{\"frame\":[0,0,8,8]}}}");
    // Nothing controls how far the worker has got when the preloads are dropped, so several rounds
    // give different moments a chance. The pixels must be right in each.
    for (int round = 0; round < 4; ++round) {
        AtlasManager::Reset();
        AtlasManager::Preload({"Big"}, "");
        ASSERT_TRUE(AtlasManager::Load("Big"));
        AtlasManager::DropPreloads();
        const ElementRef big = AtlasManager::FindElement("big");
        ASSERT_TRUE(big);
        const auto* pixel = static_cast<const Uint8*>(big.atlas->GetTexture()->GetPixels()->pixels);
        EXPECT_EQ(std::tie(pixel[0], pixel[1], pixel[2]), std::make_tuple(10, 20, 30));
    }
}

// Workers decode ahead only what fits the limit beside the pictures the renderer has not taken;
// what they hold is let go once the renderer has the pixels, or the atlas is gone.
TEST_F(ResourcesTest, DecodingAheadKeepsWithinItsMemoryLimit) {
    const size_t picture = size_t{512} * 512 * 4;
    for (const char* name : {"A", "B", "C"}) {
        WritePng("Atlases/" + std::string(name) + ".png", 512, 512, {0, 0, 200, 255});
        Write("Atlases/" + std::string(name) + ".json", std::string("{\"image\":\"") + name +
                                                            ".png\",\"elements\":{\"" + name +
                                                            "\":{\"frame\":[0,0,8,8]}}}");
    }
    // Set before preloading, so the limit of exactly one picture, 512 * 512 * 4 = 1,048,576 bytes,
    // already holds when the first worker starts.
    AtlasManager::SetDecodeAheadLimit(picture);
    AtlasManager::Preload({"A", "B", "C"}, "");
    size_t most = 0;
    // One deadline serves both waiting loops, so a count that never changes ends in a failed
    // expectation instead of a hang.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (AtlasManager::DecodedAheadBytes() == 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::yield();
    // Samples the count many times to catch a peak. A second picture held at once would show as
    // 2,097,152.
    for (int i = 0; i < 2000; ++i)
        most = std::max(most, AtlasManager::DecodedAheadBytes());
    EXPECT_EQ(most, picture);

    // A software renderer draws into a plain surface, so no window is needed.
    SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(screen);
    for (const char* name : {"A", "B", "C"}) {
        ASSERT_TRUE(AtlasManager::Load(name));
        const ElementRef element = AtlasManager::FindElement(name);
        ASSERT_TRUE(element) << name;
        // Asking for the renderer's texture hands the pixels over, which is what lets the decoded
        // copy go and makes room for the next picture.
        ASSERT_NE(element.atlas->GetTexture()->Get(renderer), nullptr);
    }
    // A worker that lost a picture to the main thread lets go of its count as it returns.
    while (AtlasManager::DecodedAheadBytes() != 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::yield();
    EXPECT_EQ(AtlasManager::DecodedAheadBytes(), 0u);
    // The order matters: destroying a renderer also destroys its textures, so the atlases holding
    // them go first, and the surface it draws into goes last.
    AtlasManager::Reset();
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(screen);
    // The limit is shared by later tests, so the default is put back.
    AtlasManager::SetDecodeAheadLimit(AtlasManager::DECODE_AHEAD_LIMIT);
}

TEST_F(ResourcesTest, BrokenAtlasesAndFontsAreRefusedNotFatal) {
    struct Case {
        const char* json;
        bool writePng;
    };
    const Case cases[] = {
        {"not json", true},
        {"{\"scale\":1,\"elements\":{}}", true},                                      // no image
        {"{\"image\":\"A.png\",\"elements\":{\"e\":{\"frame\":[1,2]}}}", true},       // short frame
        {"{\"image\":\"A.png\",\"scale\":0,\"elements\":{}}", true},                  // bad scale
        {"{\"image\":\"A.png\",\"elements\":{\"e\":{\"frame\":[0,0,1,1]}}}", false},  // no picture
    };
    std::vector<std::string> errors;
    // The sink refers to the local list of errors, so it has to be removed before this test
    // returns.
    Log::SetSink([&](LogLevel level, std::string_view message) {
        if (level == LogLevel::Error)
            errors.emplace_back(message);
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // Removes the picture left by the case before, so that a case without one really has none.
        fs::remove(root / "Atlases/A.png");
        if (c.writePng)
            WritePng("Atlases/A.png", 4, 4);
        Write("Atlases/A.json", c.json);
        // Preloaded, the atlas fails with the same one line, when it is loaded.
        errors.clear();
        EXPECT_FALSE(AtlasManager::Load("A"));
        AtlasManager::Preload({"A"}, "");
        // Still one line: preloading a broken atlas reports nothing by itself.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_FALSE(AtlasManager::Load("A"));
        ASSERT_EQ(errors.size(), 2u);
        EXPECT_EQ(errors[1], errors[0]);
        EXPECT_TRUE(errors[0].find("Atlases/A") != std::string::npos) << errors[0];
    }
    // A picture that is there but cannot be decoded: refused at once when loaded on the spot;
    // preloaded, found out at the first lookup, with the same line, and the atlas is gone.
    Write("Atlases/A.png", "not a picture");
    Write("Atlases/A.json", "{\"image\":\"A.png\",\"elements\":{\"e\":{\"frame\":[0,0,1,1]}}}");
    errors.clear();
    EXPECT_FALSE(AtlasManager::Load("A"));
    ASSERT_EQ(errors.size(), 1u);
    AtlasManager::Preload({"A"}, "");
    // Loading succeeds because the decode's failure isn't known yet; the lookup below is what
    // reports it.
    EXPECT_TRUE(AtlasManager::Load("A"));
    EXPECT_FALSE(AtlasManager::FindElement("e"));
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[1], errors[0]);
    EXPECT_FALSE(AtlasManager::IsLoaded("A"));
    EXPECT_FALSE(AtlasManager::FindElement("e"));
    // The atlas was dropped at the first failed lookup, so a second one neither tries again nor
    // logs again.
    EXPECT_EQ(errors.size(), 2u);
    Log::SetSink({});
    Write("Fonts/F.json", "{\"image\":\"F.png\",\"glyphs\":{\"65\":{\"frame\":[0,0,1]}}}");
    EXPECT_EQ(BitmapFont::Get("F"), nullptr);
    EXPECT_EQ(BitmapFont::Get("Missing"), nullptr);
}

TEST_F(ResourcesTest, FontsReadTheirMetricsGlyphsAndKerning) {
    WritePng("Fonts/F.png", 16, 16);
    // Glyph keys are decimal code points, 65 for 'A' and 63 for '?', and a kerning key is a pair
    // of them, left then right.
    Write("Fonts/F.json",
          "{\"image\":\"F.png\",\"scale\":1,\"size\":16,\"lineHeight\":20,\"base\":15,"
          "\"glyphs\":{\"65\":{\"frame\":[0,0,8,12],\"offset\":[1,3],\"advance\":9},"
          "\"63\":{\"frame\":[8,0,8,12],\"offset\":[0,3],\"advance\":7}},"
          "\"kerning\":{\"65,65\":-2}}");
    auto font = BitmapFont::Get("F");
    ASSERT_NE(font, nullptr);
    EXPECT_FLOAT_EQ(font->GetLineHeight(), 20);
    EXPECT_FLOAT_EQ(font->GetBase(), 15);
    EXPECT_FLOAT_EQ(font->FindGlyph(U'A')->advance, 9);
    EXPECT_FLOAT_EQ(font->FindGlyph(U'Z')->advance, 7);  // '?' stands in
    EXPECT_FLOAT_EQ(font->GetKerning(U'A', U'A'), -2);
    EXPECT_EQ(BitmapFont::Get("F"), font);  // loaded once
}

TEST(ParticleEffectTest, ReadsItsParametersAndRefusesBadOnes) {
    ParticleEffect e = ParticleEffect::Parse(
        "{\"element\":\"spark\",\"blend\":\"normal\",\"maxParticles\":20,\"gravity\":[0,-10],"
        "\"startColor\":[1,0.5,0,1],\"positionType\":\"free\"}");
    EXPECT_EQ(e.element, "spark");
    EXPECT_EQ(e.blend, BlendMode::Normal);
    EXPECT_EQ(e.maxParticles, 20);
    EXPECT_EQ(e.gravity, (Vec2{0, -10}));
    EXPECT_EQ(e.startColor, (Color{1, 0.5f, 0, 1}));
    EXPECT_TRUE(e.freePositions);
    EXPECT_FLOAT_EQ(e.lifetime, 1.0f);  // defaults stand for what is not given
    // In turn: a root that is no object, an unknown blend name, a vector one number short, a
    // negative count, and text where a number belongs.
    for (const char* bad : {"[]", "{\"blend\":\"glow\"}", "{\"gravity\":[1]}",
                            "{\"maxParticles\":-1}", "{\"speed\":\"fast\"}"}) {
        SCOPED_TRACE(bad);
        EXPECT_ANY_THROW(ParticleEffect::Parse(bad));
    }
    // Unlike Parse, which throws, Load answers a missing effect with null.
    EXPECT_EQ(ParticleEffect::Load("Particles/None"), nullptr);
}

}  // namespace
}  // namespace engine

#include "TestAssets.h"

namespace engine {
namespace {

TEST(AtlasTest, ElementsKnowWhetherTheirPicturesAreOpaque) {
    auto atlas = test::MakeTestAtlas();
    EXPECT_TRUE(atlas->FindElement("panel")->opaque);
    EXPECT_TRUE(atlas->FindElement("bar")->opaque);  // its trimmed frame is solid
    EXPECT_FALSE(atlas->FindElement("disc")->opaque);
    EXPECT_FALSE(atlas->FindElement("arrow")->opaque);
    EXPECT_TRUE(AtlasManager::FindElement(AtlasManager::PLAIN_WHITE).element->opaque);
}

}  // namespace
}  // namespace engine
