#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "TestAssets.h"
#include "engine/Application.h"
#include "engine/AtlasManager.h"
#include "engine/Label.h"
#include "engine/Screenshot.h"
#include "engine/Sprite.h"
#include "support/TempFolder.h"

namespace engine {
namespace {

std::filesystem::path Fixtures() {
    const char* root = std::getenv("QUOXLE_SOURCE_DIR");
    return std::filesystem::path(root ? root : ".") / "tests/engine/fixtures";
}

// Frames that are mostly plain-colour rectangles and stretched pictures, on a small screen
// (a quarter pixel per design unit) so that the reference pictures stay small. The pictures
// in tests/engine/fixtures are the look the drawing shortcuts must keep; with
// QUOXLE_UPDATE_REFERENCES set, the tests write them instead of comparing.
class DrawingReferenceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ApplicationSettings settings;
        settings.headless = true;
        settings.width = 180;
        settings.height = 320;
        settings.seed = 1;
        application = std::make_unique<Application>(settings);
        AtlasManager::Add("Test", test::MakeTestAtlas());
        BitmapFont::Add("Box", test::MakeBoxFont());
    }
    void TearDown() override {
        application.reset();
        AtlasManager::Reset();
        BitmapFont::Reset();
    }

    template <typename T, typename... A>
    std::shared_ptr<T> Add(Node& parent, float x, float y, A&&... args) {
        auto node = std::make_shared<T>(std::forward<A>(args)...);
        node->SetPosition(x, y);
        parent.AddChild(node);
        return node;
    }
    std::shared_ptr<Sprite> Plain(Node& parent, float x, float y, float w, float h, Color color) {
        auto sprite = Add<Sprite>(parent, x, y, AtlasManager::PLAIN_WHITE);
        sprite->SetSize(w, h);
        sprite->SetColor(color);
        return sprite;
    }

    // A page-like scene: an opaque picture stretched over the screen, a board of
    // translucent squares, bars reaching far off the screen, additive and turned rectangles,
    // tinted and faded pictures and a line of text.
    void BuildScene(Node& root) {
        Add<Sprite>(root, 0, 0, "panel")->SetSize(720, 1280);
        for (int row = 0; row < 7; ++row) {
            for (int col = 0; col < 5; ++col) {
                Color color = (row + col) % 2 ? Color::FromBytes(186, 223, 231, 217)
                                              : Color::FromBytes(58, 186, 205, 217);
                Plain(root, -270 + col * 135.3f, 300 - row * 101.7f, 135.3f, 101.7f, color);
            }
        }
        Plain(root, 0, 640 + 5000 - 40, 900, 10000, Color::Black());
        Plain(root, 0, -640 - 5000 + 37, 900, 10000, Color::FromBytes(10, 20, 30));
        Plain(root, -330, 0, 200, 300, Color{1, 0.5f, 0, 0.4f})->SetBlendMode(BlendMode::Additive);
        Plain(root, 250, -420, 260, 90, Color{0.2f, 0.9f, 0.3f, 0.7f})->SetRotation(30);
        Plain(root, 150, 520, 300, 60, Color{1, 1, 1, 0.5f})->SetAlpha(0.6f);
        auto disc = Add<Sprite>(root, -180, -460, "disc");
        disc->SetScale(5.3f);
        disc->SetColor(Color::FromBytes(253, 196, 0));
        auto faded = Add<Sprite>(root, 60, -460, "disc");
        faded->SetScale(3.7f);
        faded->SetAlpha(0.45f);
        auto title = Add<Label>(root, -120, 420, "Box", "Fill AV");
        title->SetScale(3);
        title->SetColor(Color::FromBytes(250, 240, 120));
    }

    void ExpectReference(const std::string& name) {
        quoxle_test::TempFolder folder;
        const std::filesystem::path actual = folder.Path() / (name + ".png");
        ASSERT_TRUE(application->CaptureScreen(actual));
        const std::filesystem::path reference = Fixtures() / (name + ".png");
        if (std::getenv("QUOXLE_UPDATE_REFERENCES")) {
            std::filesystem::copy_file(actual, reference,
                                       std::filesystem::copy_options::overwrite_existing);
            GTEST_SKIP() << "wrote " << reference;
        }
        const Screenshot::Comparison comparison =
            Screenshot::Compare(actual, reference, 0, 0.0, folder.Path() / (name + ".actual.png"));
        EXPECT_TRUE(comparison.matches) << name << ": " << comparison.message;
    }

    std::unique_ptr<Application> application;
};

TEST_F(DrawingReferenceTest, FillHeavyFrameKeepsItsLook) {
    BuildScene(application->GetStage());
    // Pictures kept at one size are scaled afresh in the first two frames, then copied from
    // what the second one scaled.
    for (int frame = 1; frame <= 3; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        application->RunFrame(Application::HEADLESS_FRAME_TIME);
        ExpectReference("fill_heavy");
    }
    EXPECT_GT(application->GetRenderContext().GetScaledCopyCount(), 0u);
}

// A page fades as a whole over the cleared screen: each frame of the fade is the page's own
// picture darkened by one black rectangle, not each of its pictures blended over the ones
// below it; what lies above the page is not faded.
TEST_F(DrawingReferenceTest, FadeFramesDarkenThePageAsAWhole) {
    auto page = std::make_shared<Node>();
    application->GetStage().AddChild(page);
    BuildScene(*page);
    page->SetFadeBackground(application->GetClearColor());
    auto above = Plain(application->GetStage(), 0, -150, 200, 120, Color{1, 0.2f, 0.6f, 0.8f});

    quoxle_test::TempFolder folder;
    auto capture = [&](const std::string& name) {
        application->RunFrame(Application::HEADLESS_FRAME_TIME);
        const std::filesystem::path file = folder.Path() / (name + ".png");
        EXPECT_TRUE(application->CaptureScreen(file));
        SDL_Surface* loaded = IMG_Load(file.string().c_str());
        SDL_Surface* pixels = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        return std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)>(pixels, SDL_FreeSurface);
    };
    above->SetVisible(false);
    const auto whole = capture("whole");
    for (float alpha : {0.75f, 0.3f}) {
        SCOPED_TRACE("alpha " + std::to_string(alpha));
        page->SetAlpha(alpha);
        const auto faded = capture("faded");
        // The black cover at 1 - alpha, as SDL blends a filled rectangle.
        const unsigned cover = static_cast<unsigned>((1 - alpha) * 255 + 0.5f);
        int wrong = 0;
        for (int i = 0; i < whole->h * whole->pitch; ++i) {
            const unsigned below = static_cast<const Uint8*>(whole->pixels)[i];
            const unsigned expected =
                (i % 4 == 3) ? (255 - cover) * below / 255 + cover : (255 - cover) * below / 255;
            wrong += static_cast<const Uint8*>(faded->pixels)[i] != expected;
        }
        EXPECT_EQ(wrong, 0);
    }
    above->SetVisible(true);
    for (auto [alpha, name] : {std::pair{0.5f, "fade_half"}, std::pair{0.0f, "fade_out"}}) {
        page->SetAlpha(alpha);
        application->RunFrame(Application::HEADLESS_FRAME_TIME);
        ExpectReference(name);
    }
}

}  // namespace
}  // namespace engine
