/*
 * Renders small scenes headlessly and checks them by reading pixels back from a PNG capture. The
 * scene tests share a fixture that owns an Application and fills the static atlas and font
 * registries; a test adds nodes to the stage, runs one frame, captures the screen into a temporary
 * folder and looks up colours at stage points. That order matters, because the pixel helper reads
 * the saved file. Nodes added later are drawn over earlier ones, and the colours expected at
 * overlaps rely on it. The last test needs no application and checks the picture comparison
 * itself.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "TestAssets.h"
#include "engine/Application.h"
#include "engine/AtlasManager.h"
#include "engine/Label.h"
#include "engine/NineSliceSprite.h"
#include "engine/RichTextLabel.h"
#include "engine/Screenshot.h"
#include "engine/Sprite.h"
#include "support/TempFolder.h"

namespace engine {
namespace {

// Falls back to the working directory when the variable is unset, so the tests then find their
// fixtures only if started from the source root.
std::filesystem::path Fixtures() {
    const char* root = std::getenv("QUOXLE_SOURCE_DIR");
    return std::filesystem::path(root ? root : ".") / "tests/engine/fixtures";
}

class RenderSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        ApplicationSettings settings;
        settings.headless = true;
        settings.width = 360;  // half a design unit per pixel
        settings.height = 640;
        settings.seed = 1;
        application = std::make_unique<Application>(settings);
        // The registries are static and outlive the application, so what is added here has to be
        // emptied in TearDown or it would carry over into the next test.
        AtlasManager::Add("Test", test::MakeTestAtlas());
        BitmapFont::Add("Box", test::MakeBoxFont());
    }
    void TearDown() override {
        // The application goes first, while the atlases and fonts its nodes were made from are
        // still registered.
        application.reset();
        AtlasManager::Reset();
        BitmapFont::Reset();
    }

    // The colour of the pixel under a stage point.
    SDL_Color PixelAt(const std::filesystem::path& picture, Vec2 stagePoint) {
        SDL_Surface* loaded = IMG_Load(picture.string().c_str());
        // RGBA32 names a byte order, so whatever format the PNG was loaded as, the four bytes of a
        // pixel are red, green, blue and alpha on any platform.
        SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        Vec2 p = application->GetStage().GetPixelTransform().Apply(stagePoint);
        // Rows are pitch bytes apart, which may be more than width times 4. The casts cut the
        // transformed point down to the whole pixel that contains it.
        const Uint8* px = static_cast<const Uint8*>(s->pixels) + static_cast<int>(p.y) * s->pitch +
                          static_cast<int>(p.x) * 4;
        SDL_Color c{px[0], px[1], px[2], px[3]};
        SDL_FreeSurface(s);
        return c;
    }

    // Builds a node from the arguments after the position and puts it on the stage. Calls made in
    // sequence stack upwards: the next node covers this one where they overlap.
    template <typename T, typename... A>
    std::shared_ptr<T> Add(float x, float y, A&&... args) {
        auto node = std::make_shared<T>(std::forward<A>(args)...);
        node->SetPosition(x, y);
        application->GetStage().AddChild(node);
        return node;
    }

    std::unique_ptr<Application> application;
};

TEST_F(RenderSceneTest, SceneMatchesItsReferencePicture) {
    application->SetClearColor(Color::FromBytes(20, 24, 32));
    // Added first so that it lies beneath everything else; its colour, 58, 120, 140, enters the
    // blended values checked below.
    auto background = Add<Sprite>(0, 0, AtlasManager::PLAIN_WHITE);
    background->SetSize(680, 1240);
    background->SetColor(Color::FromBytes(58, 120, 140));

    auto panel = Add<NineSliceSprite>(0, 420, "panel", Insets{8, 8, 8, 8}, 600, 240);
    auto title = Add<Label>(0, 460, "Box", "Nine slice AV");
    title->SetColor(Color::FromBytes(40, 60, 90));
    title->SetScale(2);

    auto red = Add<Sprite>(-200, 160, "disc");
    red->SetColor(Color{1, 0, 0, 1});
    red->SetScale(4);
    auto halfGreen = Add<Sprite>(-120, 160, "disc");
    halfGreen->SetColor(Color{0, 1, 0, 1});
    halfGreen->SetScale(4);
    halfGreen->SetAlpha(0.5f);

    // Additive: where the blue disc overlaps the red one the sum is magenta.
    auto additiveRed = Add<Sprite>(140, 160, "disc");
    additiveRed->SetColor(Color{1, 0, 0, 1});
    additiveRed->SetScale(4);
    additiveRed->SetBlendMode(BlendMode::Additive);
    auto additiveBlue = Add<Sprite>(200, 160, "disc");
    additiveBlue->SetColor(Color{0, 0, 1, 1});
    additiveBlue->SetScale(4);
    additiveBlue->SetBlendMode(BlendMode::Additive);

    // The centres fall at x = -210, -70, 70 and 210 with turns of 0, 90, 180 and 270 degrees. The
    // unturned picture points right and positive angles turn clockwise.
    for (int i = 0; i < 4; ++i) {
        auto arrow = Add<Sprite>(-210 + i * 140, -60, "arrow");
        arrow->SetScale(3);
        arrow->SetRotation(90.0f * i);  // right, down, left, up
        arrow->SetColor(Color::FromBytes(253, 196, 0));
    }
    auto bar = Add<Sprite>(0, -240, "bar");
    bar->SetSize(600, 200);  // trimmed: drawn as a band across the middle of its box
    bar->SetColor(Color::FromBytes(213, 55, 22));

    auto rich = Add<RichTextLabel>(
        0, -420, "Box",
        "plain <style text-scale='2' text-color='#FDC400'>Big</style> and "
        "<style text-color='#86BC25'>green <button action='Go'>button</button></style>",
        560, TextAlignment::Center);

    application->RunFrame(Application::HEADLESS_FRAME_TIME);
    quoxle_test::TempFolder folder;
    std::filesystem::path actual = folder.Path() / "render_scene.png";
    ASSERT_TRUE(application->CaptureScreen(actual));

    // Checks one stage point within a tolerance per channel, leaving alpha out. These checks state
    // their colours outright, so they hold independently of the reference picture compared at the
    // end.
    auto expectColor = [&](Vec2 point, SDL_Color expected, int tolerance) {
        SDL_Color c = PixelAt(actual, point);
        SCOPED_TRACE(std::to_string(point.x) + "," + std::to_string(point.y));
        EXPECT_NEAR(c.r, expected.r, tolerance);
        EXPECT_NEAR(c.g, expected.g, tolerance);
        EXPECT_NEAR(c.b, expected.b, tolerance);
    };
    expectColor({-200, 160}, {255, 0, 0, 255}, 2);        // tinted
    // Half of each side: red 58 / 2 = 29, green (255 + 120) / 2 = 187.5, blue 140 / 2 = 70.
    expectColor({-100, 160}, {29, 188, 70, 255}, 4);      // half green over the background
    // The background counts in the sum too: red 255 + 58 and blue 255 + 140 are capped at 255,
    // while green stays at the background's 120. The point is midway between the disc centres at
    // 140 and 200.
    expectColor({170, 160}, {255, 120, 255, 255}, 2);     // additive overlap
    // The panel is 600 wide around x = 0, so its left edge is at -300. This point is 4 units in,
    // inside the 8 unit border; the next one is 20 units in, past it.
    expectColor({-296, 420}, {40, 60, 90, 255}, 2);       // panel border keeps 8 units
    expectColor({-280, 420}, {230, 230, 210, 255}, 2);    // panel middle stretched
    expectColor({0, -240}, {213, 55, 22, 255}, 2);        // the trimmed bar's band
    // Still inside the sprite's box, which reaches 100 units either way from its centre, but
    // outside the part left after trimming.
    expectColor({0, -240 + 40}, {58, 120, 140, 255}, 2);  // above the band: nothing drawn
    // Stage y grows upwards, so 40 less than the second arrow's centre is below it. The next
    // point, 20 units to the left at the same height, must already show the background.
    expectColor({-70, -60 - 40}, {253, 196, 0, 255}, 2);  // turned clockwise: points down
    expectColor({-70 - 20, -60 - 40}, {58, 120, 140, 255}, 2);

    std::filesystem::path reference = Fixtures() / "render_scene.png";
    // Up to 0.002 of the 360 x 640 pixels may differ, about 460 of them; beyond that the
    // comparison fails and writes the actual picture to the last path.
    Screenshot::Comparison comparison =
        Screenshot::Compare(actual, reference, 8, 0.002, folder.Path() / "render_scene.actual.png");
    EXPECT_TRUE(comparison.matches) << comparison.message;
}

TEST_F(RenderSceneTest, ALargeTurnedQuadFarIntoALargeAtlasSamplesOnlyItsOwnPixels) {
    // SDL's software triangles overflowed on such a quad and read outside the texture.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 2048, 2048, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 0, 255, 255));
    const SDL_Rect far{1300, 1300, 700, 700};
    SDL_FillRect(s, &far, SDL_MapRGBA(s->format, 255, 0, 0, 255));
    std::map<std::string, AtlasElement> elements;
    // The element covers exactly the red square, and the rest of the atlas is blue, so a sample
    // taken outside the element shows up as blue in the result.
    elements["far"] = {{1300, 1300, 700, 700}, {0, 0}, {700, 700}};
    AtlasManager::Add(
        "Large", std::make_shared<Atlas>("Large", std::make_shared<Texture>(s), 1.0f, elements));
    auto sprite = Add<Sprite>(0, 0, "far");
    sprite->SetSize(1500, 1500);
    sprite->SetRotation(30);
    application->RunFrame(Application::HEADLESS_FRAME_TIME);
    quoxle_test::TempFolder folder;
    std::filesystem::path actual = folder.Path() / "render_turned.png";
    ASSERT_TRUE(application->CaptureScreen(actual));
    // The farthest point is about 510 units from the centre. A square of side 1500 contains the
    // circle of radius 750 at any angle, so these points are inside the sprite however it is
    // turned.
    for (Vec2 point : {Vec2{0, 0}, Vec2{300, 200}, Vec2{-250, -400}, Vec2{-100, 500}}) {
        SDL_Color c = PixelAt(actual, point);
        EXPECT_EQ(c.r * 0x10000 + c.g * 0x100 + c.b, 0xff0000)
            << "at " << point.x << "," << point.y;
    }
}

TEST_F(RenderSceneTest, TurnedQuadsOfOneAtlasShareABatchUnlessAnotherAtlasLiesBetween) {
    AtlasManager::Add("Other", [] {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 255, 255, 255));
        std::map<std::string, AtlasElement> elements{{"square", {{0, 0, 8, 8}, {0, 0}, {8, 8}}}};
        return std::make_shared<Atlas>("Other", std::make_shared<Texture>(s), 1.0f, elements);
    }());
    // Turned by 10 degrees, a 60 unit square spans 60 * (cos 10 + sin 10), about 69.5 units, along
    // x. The spacings below have to be read against that width.
    auto turned = [&](const char* element, float x, float y, Color color) {
        auto sprite = Add<Sprite>(x, y, element);
        sprite->SetSize(60, 60);
        sprite->SetRotation(10);
        sprite->SetColor(color);
        return sprite;
    };
    const Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1};
    struct Case {
        const char* what;
        float spacing;  // between the centres of neighbours, along x
        int batches;
    };
    // At 120 apart nothing touches, so the two panels can be drawn together and the square on its
    // own: 2 batches. At 40 apart the square overlaps both panels, and the blue one must come
    // after it to cover it, so it cannot join the red one's batch: 3.
    for (const Case& c : {Case{"apart", 120, 2}, Case{"overlapping", 40, 3}}) {
        SCOPED_TRACE(c.what);
        application->GetStage().RemoveAllChildren();
        // "panel" and "square" from two atlases, alternating, left to right.
        turned("panel", -c.spacing, 0, red);
        turned("square", 0, 0, green);
        turned("panel", c.spacing, 0, blue);
        // Cleared just before the frame so that the count covers this case's frame alone.
        application->GetRenderContext().ResetCounters();
        application->RunFrame(Application::HEADLESS_FRAME_TIME);
        quoxle_test::TempFolder folder;
        std::filesystem::path actual = folder.Path() / "render_batches.png";
        ASSERT_TRUE(application->CaptureScreen(actual));
        EXPECT_EQ(application->GetRenderContext().GetBatchCount(), c.batches);
        // Each later quad lies over the earlier one it overlaps.
        auto rgb = [&](Vec2 p) {
            SDL_Color px = PixelAt(actual, p);
            return px.r * 0x10000 + px.g * 0x100 + px.b;
        };
        if (c.spacing > 60) {
            // The tint multiplies the picture: the panel's middle is 230, 230, 210, so red leaves
            // 230 = 0xe6 and blue, further down, leaves 210 = 0xd2.
            EXPECT_EQ(rgb({-c.spacing, 0}), 0xe60000) << "the red panel's middle";
            EXPECT_EQ(rgb({0, 0}), 0x00ff00);
            EXPECT_EQ(rgb({c.spacing, 0}), 0x0000d2) << "the blue panel's middle";
        } else {
            EXPECT_EQ(rgb({-20, 0}), 0x00ff00) << "the square over the red panel";
            // The point lies about 10 units inside the blue panel's left edge. A plain sprite
            // stretches the border along with the picture, so this is still border, whose blue of
            // 90 is 0x5a.
            EXPECT_EQ(rgb({20, 0}), 0x00005a) << "the blue panel's border over the square";
        }
    }
}

TEST_F(RenderSceneTest, MissingElementsDrawNothingAndDoNotFail) {
    auto sprite = Add<Sprite>(0, 0, "no such element");
    EXPECT_FALSE(sprite->HasPicture());
    EXPECT_FALSE(AtlasManager::Load("NoSuchAtlas"));
    application->RunFrame(Application::HEADLESS_FRAME_TIME);
    quoxle_test::TempFolder folder;
    std::filesystem::path actual = folder.Path() / "render_missing.png";
    ASSERT_TRUE(application->CaptureScreen(actual));
    SDL_Color c = PixelAt(actual, {0, 0});
    // No clear colour was set, so an untouched screen is black; the sum is 0 only when the three
    // channels are.
    EXPECT_EQ(c.r + c.g + c.b, 0);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST(ScreenshotTest, ADifferentPictureFailsAndIsWrittenOut) {
    std::filesystem::path reference = Fixtures() / "render_scene.png";
    quoxle_test::TempFolder folder;
    std::filesystem::path changed = folder.Path() / "changed.png";
    std::filesystem::path written = folder.Path() / "changed.actual.png";
    std::filesystem::remove(written);
    SDL_Surface* loaded = IMG_Load(reference.string().c_str());
    ASSERT_NE(loaded, nullptr);
    SDL_Rect block{0, 0, 100, 100};
    // Paints a copy in memory; the reference file itself is never written.
    SDL_FillRect(loaded, &block, SDL_MapRGBA(loaded->format, 255, 255, 255, 255));
    ASSERT_TRUE(Screenshot::SavePng(loaded, changed));
    SDL_FreeSurface(loaded);

    EXPECT_TRUE(Screenshot::Compare(reference, reference, 0, 0.0).matches);
    Screenshot::Comparison result = Screenshot::Compare(changed, reference, 8, 0.002, written);
    EXPECT_FALSE(result.matches);
    // The block is 10000 of 230400 pixels, about 0.043. The margin of 0.01 leaves room for pixels
    // that were already close to white.
    EXPECT_NEAR(result.differingFraction, 10000.0 / (360 * 640), 0.01);
    EXPECT_TRUE(std::filesystem::exists(written));
    // The same difference passes once the allowed fraction, 0.05, is above 0.043.
    EXPECT_TRUE(Screenshot::Compare(changed, reference, 8, 0.05).matches);
}

}  // namespace
}  // namespace engine
