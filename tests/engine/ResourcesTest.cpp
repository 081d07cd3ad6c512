#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "engine/AtlasManager.h"
#include "engine/BitmapFont.h"
#include "engine/ParticleEffect.h"
#include "engine/Resources.h"
#include "engine/Sprite.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class ResourcesTest : public ::testing::Test {
protected:
    fs::path root;

    void SetUp() override {
        root = fs::temp_directory_path() /
               ("quoxle-resources-" + std::to_string(std::random_device{}()));
        fs::create_directories(root / "Atlases");
        fs::create_directories(root / "Fonts");
        Resources::SetRoot(root);
    }
    void TearDown() override {
        AtlasManager::Reset();
        BitmapFont::Reset();
        Resources::Reset();
        fs::remove_all(root);
    }
    void Write(const std::string& path, const std::string& text) {
        std::ofstream(root / path) << text;
    }
    void WritePng(const std::string& path, int width, int height) {
        SDL_Surface* s =
            SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 255, 255, 255));
        IMG_SavePNG(s, (root / path).string().c_str());
        SDL_FreeSurface(s);
    }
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
    Resources::SetScaleSuffix("_Scale2");
    ASSERT_TRUE(AtlasManager::Load("UI"));
    ASSERT_TRUE(AtlasManager::Load("Themes1"));  // no 2x files: the 1x ones serve
    ElementRef icon = AtlasManager::FindElement("icon");
    ASSERT_TRUE(icon);
    EXPECT_FLOAT_EQ(icon.atlas->GetScale(), 2.0f);
    Sprite sprite("icon");
    EXPECT_EQ(sprite.GetSize(), (Vec2{24, 16}));
    EXPECT_EQ(Sprite("background").GetSize(), (Vec2{64, 64}));

    // Unloading forgets the atlas; a sprite drawing from it keeps its picture alive.
    AtlasManager::Unload("UI");
    EXPECT_FALSE(AtlasManager::HasElement("icon"));
    EXPECT_TRUE(sprite.HasPicture());
    EXPECT_FALSE(Sprite("icon").HasPicture());
    EXPECT_TRUE(AtlasManager::HasElement(AtlasManager::PLAIN_WHITE));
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        fs::remove(root / "Atlases/A.png");
        if (c.writePng)
            WritePng("Atlases/A.png", 4, 4);
        Write("Atlases/A.json", c.json);
        EXPECT_FALSE(AtlasManager::Load("A"));
    }
    Write("Fonts/F.json", "{\"image\":\"F.png\",\"glyphs\":{\"65\":{\"frame\":[0,0,1]}}}");
    EXPECT_EQ(BitmapFont::Get("F"), nullptr);
    EXPECT_EQ(BitmapFont::Get("Missing"), nullptr);
}

TEST_F(ResourcesTest, FontsReadTheirMetricsGlyphsAndKerning) {
    WritePng("Fonts/F.png", 16, 16);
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
    for (const char* bad : {"[]", "{\"blend\":\"glow\"}", "{\"gravity\":[1]}",
                            "{\"maxParticles\":-1}", "{\"speed\":\"fast\"}"}) {
        SCOPED_TRACE(bad);
        EXPECT_ANY_THROW(ParticleEffect::Parse(bad));
    }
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
