#pragma once

#include <memory>
#include <string>

#include "content/AssetsManager.h"
#include "content/AudioManager.h"
#include "content/LocalisationHelper.h"
#include "engine/Application.h"
#include "engine/AtlasManager.h"
#include "engine/BitmapFont.h"
#include "engine/Resources.h"

// A headless game screen of the given pixel size (1280 pixels high: one pixel per design unit)
// with the built UI atlas and font, a few English texts and silent sound. Touches are given in
// stage coordinates and dispatched by the next frame, as the player's are.
class UITestScreen {
public:
    static constexpr float FRAME = engine::Application::HEADLESS_FRAME_TIME;

    explicit UITestScreen(int width = 720, int height = 1280)
        : _app(engine::ApplicationSettings{
              .title = "ui", .width = width, .height = height, .headless = true, .seed = 1}) {
        engine::Resources::SetRoot(QUOXLE_ASSETS_BUILD_DIR);
        engine::AtlasManager::Load("UI");
        LocalisationHelper::LoadLanguage(
            "ok_label;OK\n"
            "error_label;Error\n"
            "confirm_label;Confirm\n"
            "publish_successful_text;Published as\n"
            "styled_text;<style text-scale='0.5'>small</style> text\n");
        AudioManager::Init(_app.GetAudio());
    }
    ~UITestScreen() {
        _app.GetStage().RemoveAllChildren();
        AudioManager::Reset();
        AssetsManager::Reset();
        LocalisationHelper::Reset();
        engine::BitmapFont::Reset();
        engine::AtlasManager::Reset();
        engine::Resources::Reset();
    }
    UITestScreen(const UITestScreen&) = delete;
    UITestScreen& operator=(const UITestScreen&) = delete;

    engine::Application& App() { return _app; }
    engine::Stage& Stage() { return _app.GetStage(); }

    template <typename T>
    std::shared_ptr<T> Add(std::shared_ptr<T> node) {
        Stage().AddChild(node);
        return node;
    }

    // Frames of the headless length, or longer ones to pass long waits quickly.
    void Run(float seconds, float frame = FRAME) {
        for (float t = 0; t < seconds; t += frame)
            _app.RunFrame(frame);
    }

    void TouchDown(engine::Vec2 at) { Input(engine::InputEvent::Type::TouchDown, at); }
    void TouchMove(engine::Vec2 at) { Input(engine::InputEvent::Type::TouchMove, at); }
    void TouchUp(engine::Vec2 at) { Input(engine::InputEvent::Type::TouchUp, at); }
    void Tap(engine::Vec2 at) {
        TouchDown(at);
        TouchUp(at);
    }

    // Sound effects started so far. Not those still sounding: the silent output plays clips in
    // real time, so a short one may be over before a slow frame ends.
    int SoundsPlayed() { return _app.GetAudio().GetStartedEffectCount(); }

    static engine::Vec2 CentreOf(const engine::Node& node) { return node.LocalToStage({0, 0}); }

private:
    void Input(engine::InputEvent::Type type, engine::Vec2 at) {
        _app.PostInput(engine::InputEvent{.type = type, .position = at});
        _app.RunFrame(FRAME);
    }

    engine::Application _app;
};
