// The game page drawn on screens of other shapes, from the built art: world 3's teleport button
// waits out of sight, just past the right edge, whatever the width; a resize moves it there too.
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
    // As the navigator does: built before it is on the stage.
    Page = std::make_shared<GamePage>(level, GamePageModeEnum::Game, nullptr, -1, -1);
    Page->SetNavigator(Navigation);
    Page->Create();
    App.GetStage().AddChild(Page);
    Run(2);
    const std::string name = "game-world3-" + std::to_string(GetParam().width) + "x" +
                             std::to_string(GetParam().height) + ".png";
    App.CaptureScreen(std::filesystem::path(QUOXLE_PLAY_SCREENSHOT_DIR) / name);
    ASSERT_NE(Page->GetTeleportButton(), nullptr);
    ASSERT_FALSE(Page->GetTeleportButton()->IsEnabled);
    EXPECT_TRUE(IsTeleportButtonOutOfSight());

    // Twice as wide a window: the navigator gives the page the new size and it lays out again.
    App.GetStage().SetScreenSize(GetParam().width * 2, GetParam().height);
    Page->Resize(App.GetStage().GetVisibleSize());
    Run(0.5f);
    EXPECT_TRUE(IsTeleportButtonOutOfSight());
}

INSTANTIATE_TEST_SUITE_P(Screens, GamePageScreenTest,
                         ::testing::Values(Shape{540, 960}, Shape{720, 960}, Shape{1920, 1080}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
