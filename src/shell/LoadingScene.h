#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Node.h"
#include "engine/Sprite.h"

// The small scene the game opens in: a black overlay over everything while the game scene
// loads. After 0.2 s it loads the game scene (runs its start-up), clears the overlay, waits two
// frames and takes itself off the stage.
class LoadingScene : public engine::Node {
public:
    static constexpr float INITIAL_WAIT = 0.2f;
    static constexpr int OVERLAY_Z = 100000;

    explicit LoadingScene(std::function<void()> loadGameScene);

    const std::string& GetGameSceneName() const { return _gameSceneName; }
    bool IsGameSceneLoaded() const { return _loaded; }

protected:
    void OnAddedToStage() override;

private:
    void LoadGameScene();

    std::string _gameSceneName = "GameScene";
    std::function<void()> _loadGameScene;
    std::shared_ptr<engine::Sprite> _overlay;
    engine::Subscription _frameWait;
    bool _started = false;
    bool _loaded = false;
};
