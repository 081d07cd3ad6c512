#pragma once

#include <memory>

#include "content/AssetsManager.h"
#include "content/AudioManager.h"
#include "content/LocalisationHelper.h"
#include "engine/Application.h"
#include "engine/AtlasManager.h"
#include "engine/BitmapFont.h"
#include "engine/Resources.h"
#include "model/Config.h"
#include "support/RecordingNavigator.h"
#include "ui/BasePage.h"
#include "userdata/UserDataFixture.h"

namespace quoxle_test {

// Switches the texts as the game's own environment does.
class LanguageEnvironment : public TestEnvironment {
public:
    void SetCurrentLanguage(const std::string& language) override {
        TestEnvironment::SetCurrentLanguage(language);
        LocalisationHelper::SetCurrentLanguage(language);
    }
};

// The menu pages on a headless 720 x 1280 screen (one pixel per design unit), with the built
// art, font and English texts, silent sound and a fresh progress store. Page changes are
// recorded, not made.
class MenuPagesTest : public UserDataTest {
protected:
    static constexpr float FRAME = engine::Application::HEADLESS_FRAME_TIME;

    explicit MenuPagesTest(int width = 720, int height = 1280)
        : App(engine::ApplicationSettings{
              .title = "menus", .width = width, .height = height, .headless = true, .seed = 5}) {
        engine::Resources::SetRoot(QUOXLE_ASSETS_BUILD_DIR);
        AssetsManager::Init();
        LocalisationHelper::SetCurrentLanguage("en");
        Config::Language = "en";
        Config::MusicVolume = 0.3f;
        Config::SoundVolume = 1.0f;
        Config::ColorblindMode = false;
        AudioManager::Init(App.GetAudio());
        SignIn();
        UserDataServices services;
        services.Store = Store.get();
        services.Worlds = &Worlds;
        services.Environment = &Languages;
        services.Requests = &Requests;
        services.GameService = GameServicePointer;
        services.TodayDayOfYear = [this] { return Today; };
        services.Now = [this] { return Clock; };
        UserDataManager::Init(services);
        // The game's progress store makes world 1 current at start-up.
        AssetsManager::SetCurrentWorld(1);
    }
    ~MenuPagesTest() override {
        if (Page) {
            Page->Destroy();
            Page->RemoveFromParent();
        }
        App.GetStage().RemoveAllChildren();
        AudioManager::Reset();
        AssetsManager::Reset();
        LocalisationHelper::Reset();
        engine::BitmapFont::Reset();
        engine::AtlasManager::Reset();
        engine::Resources::Reset();
    }

    template <typename T>
    std::shared_ptr<T> Open() {
        auto page = std::make_shared<T>();
        page->SetNavigator(Navigator);
        page->Create();
        App.GetStage().AddChild(page);
        Page = page;
        return page;
    }

    // Frames of the headless length, or longer ones to pass long waits quickly.
    void Run(float seconds, float frame = FRAME) {
        for (float t = 0; t < seconds; t += frame)
            App.RunFrame(frame);
    }
    void Input(engine::InputEvent::Type type, engine::Vec2 at) {
        App.PostInput(engine::InputEvent{.type = type, .position = at});
        App.RunFrame(FRAME);
    }
    void Tap(engine::Vec2 at) {
        Input(engine::InputEvent::Type::TouchDown, at);
        Input(engine::InputEvent::Type::TouchUp, at);
    }
    void Tap(const engine::Node& node) { Tap(node.LocalToStage({0, 0})); }
    void Back() {
        App.PostInput(engine::InputEvent{
            .type = engine::InputEvent::Type::KeyDown, .position = {}, .key = engine::Key::Escape});
        App.RunFrame(FRAME);
    }

    engine::Application App;
    LanguageEnvironment Languages;
    RecordingNavigator Navigator;
    std::shared_ptr<BasePage> Page;
};

}  // namespace quoxle_test
