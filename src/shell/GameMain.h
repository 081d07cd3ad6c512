#pragma once

#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/PendingPostCheck.h"
#include "engine/Application.h"
#include "engine/GameService.h"
#include "engine/PreferenceStore.h"
#include "engine/Subscription.h"
#include "network/NetworkManager.h"
#include "shell/EmbeddedLevelService.h"
#include "shell/Letterbox.h"
#include "shell/ShellOptions.h"
#include "shell/ShellPlayerContext.h"
#include "shell/ShellPlayerEnvironment.h"
#include "shell/ShellProgressRequests.h"
#include "shell/ShellWorldCatalogue.h"
#include "shell/StoreNotice.h"

// The game scene's main object: its start-up routine prepares the stage and initialises the
// managers in their fixed order; its shutdown closes them in theirs. It owns the run's one
// online client and the platform services the managers are given.
class GameMain {
public:
    // The window's last size, place and fullscreen state, kept in the preferences.
    static constexpr const char* WINDOW_WIDTH_KEY = "WindowWidth";
    static constexpr const char* WINDOW_HEIGHT_KEY = "WindowHeight";
    static constexpr const char* WINDOW_X_KEY = "WindowX";
    static constexpr const char* WINDOW_Y_KEY = "WindowY";
    static constexpr const char* WINDOW_FULLSCREEN_KEY = "WindowFullscreen";
    // The atlas element the window icon is made from.
    static constexpr const char* WINDOW_ICON_ELEMENT = "start_screen_icon";

    // The store may be opened ahead (to read the window's size before the window exists);
    // without one, Start opens the player's. The level service starts here, beside the loading
    // scene; Start takes it.
    GameMain(engine::Application& application, ShellOptions options,
             std::unique_ptr<engine::PreferenceStore> store = nullptr);
    ~GameMain();
    GameMain(const GameMain&) = delete;
    GameMain& operator=(const GameMain&) = delete;

    // Runs once; later calls do nothing.
    void Start();
    // Runs once, after Start; later calls do nothing.
    void Shutdown();

    // SDL's orientation hint for a device model: upside-down portrait only on an iPad.
    static const char* OrientationsFor(const std::string& modelName);
    // The remembered window: its size and place when they are plausible, and fullscreen.
    static void RestoreWindow(engine::PreferenceStore& store, engine::ApplicationSettings& window);

    // None before Start.
    engine::PreferenceStore* GetStore() const { return _store.get(); }
    // The band that tells the player whether the run saves; none before Start.
    const StoreNotice* GetStoreNotice() const { return _storeNotice.get(); }

private:
    void SetUpStage();
    void RememberWindow();
    // Everything the player has, committed: the system may end the process any moment now.
    void SaveEverything();

    engine::Application& _application;
    ShellOptions _options;
    Letterbox _letterbox;
    engine::Subscription _resized;
    std::unique_ptr<engine::PreferenceStore> _store;
    std::unique_ptr<engine::GameService> _gameService;
    std::filesystem::path _dataDir;
    std::future<EmbeddedLevelService> _levelServiceStart;
    // The run's level service: the one named on the command line, else one of our own.
    std::optional<EmbeddedLevelService> _levelService;
    ShellPlayerContext _playerContext;
    std::unique_ptr<NetworkManager> _networkManager;
    std::unique_ptr<ShellProgressRequests> _progressRequests;
    ShellWorldCatalogue _worldCatalogue;
    ShellPlayerEnvironment _playerEnvironment;
    engine::Subscription _networkStep;
    engine::Subscription _lifecycle;
    std::shared_ptr<StoreNotice> _storeNotice;
    engine::Subscription _storeNoticeStep;
    // Posts of an earlier run whose outcome never came, settled once the service answers.
    std::unique_ptr<PendingPostCheck> _pendingPosts;
    std::vector<std::string> _untoldPosts;
    engine::Subscription _pendingPostsStep;
    bool _started = false;
    bool _shutDown = false;
};
