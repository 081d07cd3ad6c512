#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "UITestScreen.h"
#include "engine/Sprite.h"
#include "ui/UIHtmlLabel.h"
#include "ui/UIMessageBox.h"
#include "ui/UISlider.h"
#include "ui/UITwoButtonsMessageBox.h"

namespace {

struct Rgb {
    int r, g, b;
};

// One pixel of a PNG file; x and y in pixels from the top-left corner.
Rgb PixelOf(const std::filesystem::path& file, int x, int y) {
    SDL_Surface* loaded = IMG_Load(file.c_str());
    EXPECT_NE(loaded, nullptr) << file;
    if (!loaded)
        return {};
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    const auto* row = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch;
    Rgb pixel{row[4 * x], row[4 * x + 1], row[4 * x + 2]};
    SDL_FreeSurface(rgba);
    return pixel;
}

int Brightness(Rgb p) {
    return p.r + p.g + p.b;
}

// The widgets as the game shows them: in world 1's theme, over its background, in English,
// long enough for the shade to have darkened. Each scene is written to <name>.png.
class WidgetsScreenshotTest : public testing::Test {
protected:
    void SetUp() override {
        AssetsManager::Init();
        AssetsManager::SetCurrentWorld(1);
        LocalisationHelper::SetCurrentLanguage("en");
        auto background =
            std::make_shared<engine::Sprite>(AssetsManager::CurrentTheme().BackgroundElementName());
        background->SetSize(720, 1280);
        _screen.Add(background);
    }

    std::filesystem::path Capture(const std::string& name) {
        std::filesystem::path file =
            std::filesystem::path(QUOXLE_UI_SCREENSHOT_DIR) / (name + ".png");
        EXPECT_TRUE(_screen.App().CaptureScreen(file));
        return file;
    }

    Rgb BackgroundCorner() {
        std::filesystem::path file = Capture("background");
        return PixelOf(file, 4, 4);
    }

    UITestScreen _screen;
};

TEST_F(WidgetsScreenshotTest, MessageBoxesDrawTheirPanelOverTheShade) {
    _screen.Run(UITestScreen::FRAME);
    Rgb bare = BackgroundCorner();

    struct Scene {
        const char* name;
        std::function<std::shared_ptr<BasePopup>()> make;
        float height;
    };
    const Scene scenes[] = {
        {"message_box",
         [] {
             // An answer of the level service, shown as it came.
             return std::make_shared<UIMessageBox>(
                 "error_label", UIHtmlLabel::EscapeMarkup("Level <b>9</b> is full & closed"), 540,
                 615, 1, "#000000");
         },
         540},
        {"two_buttons_message_box",
         [] {
             return std::make_shared<UITwoButtonsMessageBox>(
                 "confirm_label", LocalisationHelper::Get("back_to_level_selection_text"), 700, 615,
                 1, "#000000");
         },
         700},
    };
    for (const Scene& scene : scenes) {
        SCOPED_TRACE(scene.name);
        auto popup = _screen.Add(scene.make());
        popup->Create();
        _screen.Run(10.0f, 0.1f);
        std::filesystem::path file = Capture(scene.name);

        // The shade has darkened the page; the panel is its own cream colour, 40 units under its
        // top edge (1 pixel per unit, stage origin at the centre of 720 x 1280 pixels).
        EXPECT_LT(Brightness(PixelOf(file, 4, 4)), Brightness(bare) * 0.7);
        Rgb panel = PixelOf(file, 360, 640 - static_cast<int>(scene.height / 2 - 40));
        EXPECT_NEAR(panel.r, 253, 6);
        EXPECT_NEAR(panel.g, 250, 6);
        EXPECT_NEAR(panel.b, 240, 6);
        popup->RemoveFromParent();
    }
}

TEST_F(WidgetsScreenshotTest, HeldSliderShowsItsBubble) {
    auto slider = _screen.Add(
        std::make_shared<UISlider>("slider_button_music", 0.3f, 0.5f, true, true, "0", 480, 32));
    _screen.TouchDown({0, 0});
    _screen.TouchMove({120, 0});
    _screen.Run(0.5f);
    std::filesystem::path file = Capture("slider");
    EXPECT_EQ(slider->GetValueLabel()->GetText(), "75 %");
    // The bubble's dark backing, 90 units above the thumb, beside the text.
    Rgb bubble = PixelOf(file, 360 + 120 - 50, 640 - 90);
    Rgb bare = PixelOf(file, 360 + 120 - 50, 640 - 200);
    EXPECT_LT(Brightness(bubble), Brightness(bare));
}

}  // namespace
