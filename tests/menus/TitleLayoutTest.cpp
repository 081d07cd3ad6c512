// The title page on screens of other shapes: its picture's logo and ground stay on the screen,
// and the about button clear of the logo.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "menus/MainMenuPage.h"
#include "menus/MenuPagesFixture.h"

namespace quoxle_test {
namespace {

// A screen size in pixels, passed to the fixture as its headless window.
struct Shape {
    int width;
    int height;
};

class TitleLayoutTest : public MenuPagesTest, public ::testing::WithParamInterface<Shape> {
protected:
    // GetParam is static in GoogleTest, so it can be called here, before the base classes are
    // built.
    TitleLayoutTest() : MenuPagesTest(GetParam().width, GetParam().height) {}
};

TEST_P(TitleLayoutTest, TheLogoAndTheGroundStayOnScreenAndClearOfTheAboutButton) {
    auto page = Open<MainMenuPage>();
    Run(2.5f, 0.1f);
    const std::string name = "title-" + std::to_string(GetParam().width) + "x" +
                             std::to_string(GetParam().height) + ".png";
    App.CaptureScreen(std::filesystem::path(QUOXLE_MENUS_SCREENSHOT_DIR) / name);
    // The stage's origin is the centre of the screen and y grows upwards, so the visible area runs
    // from -half to half on both axes.
    const engine::Vec2 half = App.GetStage().GetVisibleSize() * 0.5f;
    const engine::Rect logo = page->LogoBounds();
    EXPECT_GE(logo.x, -half.x);
    EXPECT_LE(logo.x + logo.width, half.x);
    EXPECT_LE(logo.y + logo.height, half.y);
    // The ground is the picture's bottom edge.
    const engine::Sprite& picture = *page->GetPicture();
    // GetY is the picture's centre; half its scaled height below lies the bottom edge. Half a unit
    // is allowed for rounding.
    EXPECT_GE(picture.GetY() - picture.GetHeight() * picture.GetScale() / 2, -half.y - 0.5f);
    const engine::Button& about = *page->GetAboutButton();
    EXPECT_LE(about.GetX() + about.GetWidth() / 2, half.x);
    EXPECT_GE(about.GetY() - about.GetHeight() / 2, -half.y);
    // Being wholly to the right of the logo or wholly above it is enough; merely touching edges do
    // not count as apart.
    const bool apart = about.GetX() - about.GetWidth() / 2 > logo.x + logo.width ||
                       about.GetY() - about.GetHeight() / 2 > logo.y + logo.height;
    EXPECT_TRUE(apart) << "the about button lies on the logo";
}

INSTANTIATE_TEST_SUITE_P(Screens, TitleLayoutTest,
                         ::testing::Values(Shape{540, 960}, Shape{720, 960}, Shape{1920, 1080},
                                           Shape{720, 1560}),
                         [](const auto& info) {
                             // GoogleTest takes only letters, digits and underscores here, and
                             // each name must be unique: "540x960".
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace quoxle_test
