// The game page drawn on screens of other shapes, from the built art: world 3's teleport button
// waits out of sight, just past the right edge, whatever the width; the background leaves no black
// strip beside the board, which keeps its place; a resize lays all of it out again.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "content/AssetsManager.h"
#include "content/AudioManager.h"
#include "content/LocalisationHelper.h"
#include "engine/Application.h"
#include "engine/AtlasManager.h"
#include "engine/BitmapFont.h"
#include "engine/Resources.h"
#include "model/BoardRules.h"
#include "play/GameManager.h"
#include "play/GamePage.h"
#include "support/RecordingNavigator.h"
#include "support/ScreenEdges.h"
#include "userdata/UserDataFixture.h"

namespace {

struct Shape {
    int width;
    int height;
};

class GamePageScreenTest : public quoxle_test::UserDataTest,
                           public ::testing::WithParamInterface<Shape> {
protected:
    GamePageScreenTest()
        : App(engine::ApplicationSettings{.title = "play",
                                          .width = GetParam().width,
                                          .height = GetParam().height,
                                          .headless = true,
                                          .seed = 5}) {
        engine::Resources::SetRoot(QUOXLE_ASSETS_BUILD_DIR);
        AssetsManager::Init();
        LocalisationHelper::SetCurrentLanguage("en");
        AudioManager::Init(App.GetAudio());
        Start();
        AssetsManager::SetCurrentWorld(3);
    }
    ~GamePageScreenTest() override {
        if (Page) {
            Page->Destroy();
            Page->RemoveFromParent();
        }
        App.GetStage().RemoveAllChildren();
        GameManager::Reset();
        AudioManager::Reset();
        AssetsManager::Reset();
        LocalisationHelper::Reset();
        engine::BitmapFont::Reset();
        engine::AtlasManager::Reset();
        engine::Resources::Reset();
    }
    void Run(float seconds) {
        for (float t = 0; t < seconds; t += engine::Application::HEADLESS_FRAME_TIME)
            App.RunFrame(engine::Application::HEADLESS_FRAME_TIME);
    }
    // The button's left edge is past the screen's right edge.
    bool IsTeleportButtonOutOfSight() {
        const UIRoundButton& button = *Page->GetTeleportButton();
        const float half = App.GetStage().GetVisibleSize().x / 2;
        return button.GetX() - button.GetWidth() * button.GetScale() / 2 > half;
    }

    void Open(std::shared_ptr<Level> level, GamePageModeEnum mode) {
        // As the navigator does: built before it is on the stage.
        Page = std::make_shared<GamePage>(std::move(level), mode, nullptr, -1, -1);
        Page->SetNavigator(Navigation);
        Page->Create();
        App.GetStage().AddChild(Page);
        Run(2);
    }
    // Twice as wide a window: the navigator gives the page the new size and it lays out again.
    void DoubleTheWidth() {
        App.GetStage().SetScreenSize(GetParam().width * 2, GetParam().height);
        Page->Resize(App.GetStage().GetVisibleSize());
        Run(0.5f);
    }
    // Behind the picture, or the picture alone, fills the visible screen.
    bool BackgroundCoversTheScreen() {
        const engine::Vec2 screen = App.GetStage().GetVisibleSize();
        const PictureBackdrop& backdrop = *Page->Backdrop();
        const engine::Vec2 size = backdrop.GetNaturalSize();
        const float scale = backdrop.IsVisible() ? backdrop.GetScale() : 1;
        return size.x * scale >= screen.x - 0.5f && size.y * scale >= screen.y - 0.5f;
    }
    std::filesystem::path Capture(const std::string& name) {
        const std::filesystem::path file =
            std::filesystem::path(QUOXLE_PLAY_SCREENSHOT_DIR) /
            (name + "-" + std::to_string(App.GetStage().GetPixelWidth()) + "x" +
             std::to_string(App.GetStage().GetPixelHeight()) + ".png");
        EXPECT_TRUE(App.CaptureScreen(file));
        return file;
    }

    engine::Application App;
    quoxle_test::RecordingNavigator Navigation;
    std::shared_ptr<GamePage> Page;
};

TEST_P(GamePageScreenTest, TheHiddenTeleportButtonIsOutOfSight) {
    // The first level of the world whose aliens start off its teleports.
    std::shared_ptr<CampaignLevel> level;
    for (const auto& candidate : AssetsManager::CurrentWorld->CampaignLevels) {
        if (!BoardRules::IsAPassengerOnATeleport(candidate->StartMatrix, candidate->GoalMatrix)) {
            level = candidate;
            break;
        }
    }
    ASSERT_NE(level, nullptr);
    Open(level, GamePageModeEnum::Game);
    const std::string name = "game-world3-" + std::to_string(GetParam().width) + "x" +
                             std::to_string(GetParam().height) + ".png";
    App.CaptureScreen(std::filesystem::path(QUOXLE_PLAY_SCREENSHOT_DIR) / name);
    ASSERT_NE(Page->GetTeleportButton(), nullptr);
    ASSERT_FALSE(Page->GetTeleportButton()->IsEnabled);
    EXPECT_TRUE(IsTeleportButtonOutOfSight());

    DoubleTheWidth();
    EXPECT_TRUE(IsTeleportButtonOutOfSight());
}

TEST_P(GamePageScreenTest, TheBackgroundCoversTheScreenAndTheBoardKeepsItsPlace) {
    Open(AssetsManager::CurrentWorld->GetLevel(1), GamePageModeEnum::Game);
    EXPECT_TRUE(quoxle_test::EdgesShowThePage(Capture("game-background")));
    EXPECT_TRUE(BackgroundCoversTheScreen());
    EXPECT_EQ(Page->BoardView->GetPosition(), (engine::Vec2{0, GamePage::BOARD_Y}));
    // The headless screen keeps its first size: the new shape is judged by the layout alone.
    DoubleTheWidth();
    EXPECT_TRUE(BackgroundCoversTheScreen());
    EXPECT_EQ(Page->BoardView->GetPosition(), (engine::Vec2{0, GamePage::BOARD_Y}));
}

TEST_P(GamePageScreenTest, ThePreviewsShadeCoversTheScreenAgainAfterAResize) {
    auto level = std::make_shared<ChallengeLevel>(User("9"));
    level->GoalMatrix = ItemMatrix<Vehicle>(3, 3, "01.......");
    level->StartMatrix = ItemMatrix<Passenger>(3, 3, "...01....");
    level->Solution = Solution("D0D1");
    Open(level, GamePageModeEnum::Preview);
    const auto shadeCoversTheScreen = [this] {
        const engine::Vec2 screen = App.GetStage().GetVisibleSize();
        const engine::Sprite& shade = *Page->Preview()->Shade();
        return shade.GetWidth() >= screen.x && shade.GetHeight() >= screen.y;
    };
    EXPECT_TRUE(shadeCoversTheScreen());
    DoubleTheWidth();
    EXPECT_TRUE(shadeCoversTheScreen());
}

INSTANTIATE_TEST_SUITE_P(Screens, GamePageScreenTest,
                         ::testing::Values(Shape{540, 960}, Shape{720, 960}, Shape{1920, 1080}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
