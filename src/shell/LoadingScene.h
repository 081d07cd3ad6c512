#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Node.h"
#include "engine/Sprite.h"

// The small scene the game opens in: a black overlay over everything while the game scene
// loads. 0.2 s after the program started (the time it took to open the window counts) it loads
// the game scene (runs its start-up), clears the overlay, waits two frames and takes itself off
// the stage.
class LoadingScene : public engine::Node {
public:
    static constexpr float INITIAL_WAIT = 0.2f;
    static constexpr int OVERLAY_Z = 100000;

    // waited: the seconds of the wait already gone when the scene is put on the stage.
    explicit LoadingScene(std::function<void()> loadGameScene, float waited = 0);

    const std::string& GetGameSceneName() const { return _gameSceneName; }
    bool IsGameSceneLoaded() const { return _loaded; }

protected:
    void OnAddedToStage() override;

private:
    void LoadGameScene();

    std::string _gameSceneName = "GameScene";
    std::function<void()> _loadGameScene;
    float _waited;
    std::shared_ptr<engine::Sprite> _overlay;
    engine::Subscription _frameWait;
    bool _started = false;
    bool _loaded = false;
};
