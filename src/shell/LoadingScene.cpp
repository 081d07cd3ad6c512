/*
 * Runs a one-way sequence, started at most once, when the node reaches a stage: cover the visible
 * area in black, wait out what is left of the delay, run the start-up callback, then leave the
 * stage.
 */
#include "shell/LoadingScene.h"

#include <algorithm>

#include "engine/AtlasManager.h"
#include "engine/Stage.h"
#include "model/DebugHelper.h"

LoadingScene::LoadingScene(std::function<void()> loadGameScene, float waited)
    : _loadGameScene(std::move(loadGameScene)), _waited(waited) {
    SetZ(OVERLAY_Z);
    _overlay = std::make_shared<engine::Sprite>(engine::AtlasManager::PLAIN_WHITE);
    _overlay->SetColor(engine::Color::Black());
    AddChild(_overlay);
}

void LoadingScene::OnAddedToStage() {
    if (_started)
        return;
    _started = true;
    engine::Vec2 screen = GetStage()->GetVisibleSize();
    _overlay->SetSize(screen.x, screen.y);
    // Time already spent shortens the wait: 0.15 s leaves 0.05 s, while 0.5 s would give -0.3 and
    // is clamped to 0.
    Wait(std::max(0.0f, INITIAL_WAIT - _waited), [this] {
        DebugHelper::Log("Tracking permission is not requested on this platform", false);
        LoadGameScene();
    });
}

void LoadingScene::LoadGameScene() {
    DebugHelper::Log("Loading " + _gameSceneName, false);
    _loadGameScene();
    _loaded = true;
    _overlay->SetAlpha(0.0f);
    // Two more frames under the cleared overlay, then the loading scene goes away.
    auto frames = std::make_shared<int>(0);
    _frameWait = ScheduleUpdate([this, frames](float) {
        if (++*frames < 2)
            return;
        // Cancelled before the removal, so no third update reaches this callback.
        _frameWait.Cancel();
        RemoveFromParent();
    });
}
