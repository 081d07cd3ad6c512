/*
 * Takes the game from its first services to its orderly close. The constructor sets the level
 * service starting in the background, Start waits for it and builds the managers on top of the
 * preference store, and frame hooks then drive the network, the store notice and the pending
 * posts. Leaving the foreground saves through the same store. Shutdown undoes this in an order
 * where users close before what they use, and the flags _started and _shutDown keep each of the
 * two to a single run.
 */
#include "shell/GameMain.h"

#include <SDL.h>

#include <limits>

#include "content/AssetsManager.h"
#include "content/AudioManager.h"
#include "content/LocalisationHelper.h"
#include "engine/Device.h"
#include "engine/Resources.h"
#include "model/DebugHelper.h"
#include "shell/DeveloperLevel.h"
#include "shell/NavigationManager.h"
#include "ui/UIMessageBox.h"
#include "userdata/AchievementsManager.h"
#include "userdata/PlayerDataSettings.h"
#include "userdata/SocialManager.h"
#include "userdata/UserDataManager.h"

// _dataDir is worked out from the member _options, because the parameter has been moved from by
// then. This relies on _options being declared before _dataDir in the class, as members are
// initialised in that order.
GameMain::GameMain(engine::Application& application, ShellOptions options,
                   std::unique_ptr<engine::PreferenceStore> store)
    : _application(application),
      _options(std::move(options)),
      _store(std::move(store)),
      _dataDir(_options.dataDir.empty() ? engine::PreferenceStore::DefaultDirectory()
                                        : _options.dataDir) {
    // Offline the game behaves as with no network: no service of its own.
    if (!_options.offline)
        _levelServiceStart = EmbeddedLevelService::StartInBackground(_options.serverUrl, _dataDir);
}

// Covers a run that ends without a call to Shutdown; after such a call, or when Start never ran,
// it does nothing.
GameMain::~GameMain() {
    Shutdown();
}

// The name may stand anywhere in the model: "iPad13,4" gets both portrait directions, "iPhone14,2"
// only the upright one.
const char* GameMain::OrientationsFor(const std::string& modelName) {
    return modelName.find("iPad") != std::string::npos ? "Portrait PortraitUpsideDown" : "Portrait";
}

void GameMain::RestoreWindow(engine::PreferenceStore& store, engine::ApplicationSettings& window) {
    const int width = store.GetInt(WINDOW_WIDTH_KEY, 0);
    const int height = store.GetInt(WINDOW_HEIGHT_KEY, 0);
    // A damaged or hand-edited value must not open a window nobody can see or grab; the window
    // is fitted to the screen, and a place off every screen is dropped, when it opens.
    constexpr int kMin = 120, kMax = 16384;
    // Width and height are taken together or not at all: 800 by 50 fails on the height, and the
    // caller's size stays. Missing keys read as 0 and fail in the same way.
    if (width >= kMin && height >= kMin && width <= kMax && height <= kMax) {
        window.width = width;
        window.height = height;
    }
    // Negative places are valid, as on a screen to the left of the main one, so neither 0 nor -1
    // could mean "not stored". The smallest int does, and one missing coordinate drops both.
    constexpr int kNoPlace = std::numeric_limits<int>::min();
    const int x = store.GetInt(WINDOW_X_KEY, kNoPlace);
    const int y = store.GetInt(WINDOW_Y_KEY, kNoPlace);
    if (x != kNoPlace && y != kNoPlace)
        window.position = std::pair{x, y};
    window.fullscreen = store.GetInt(WINDOW_FULLSCREEN_KEY, 0) == 1;
}

void GameMain::RememberWindow() {
    // A headless run has no window, and must not replace the size and place kept from a real one.
    if (_application.IsHeadless())
        return;
    _store->SetInt(WINDOW_WIDTH_KEY, _application.GetWindowedWidth());
    _store->SetInt(WINDOW_HEIGHT_KEY, _application.GetWindowedHeight());
    const auto [x, y] = _application.GetWindowedPosition();
    _store->SetInt(WINDOW_X_KEY, x);
    _store->SetInt(WINDOW_Y_KEY, y);
    _store->SetInt(WINDOW_FULLSCREEN_KEY, _application.IsFullscreen() ? 1 : 0);
}

void GameMain::SaveEverything() {
    RememberWindow();
    UserDataManager::SavePlayerProgression();
    // Last, so that the window's values and the progression set just above are part of what is
    // committed.
    _store->Flush();
}

void GameMain::SetUpStage() {
    SDL_SetHint(SDL_HINT_ORIENTATIONS, OrientationsFor(engine::Device::GetModelName()));
    engine::Stage& stage = _application.GetStage();
    engine::Resources::SetScaleSuffix(stage.GetResourceSuffix());
    // Applied once by hand for the size the stage has now; the subscription covers the later
    // changes.
    _letterbox.Apply(stage);
    _resized = stage.ScreenResizedEvent.Subscribe(
        [this](int, int) { _letterbox.Apply(_application.GetStage()); });
}

void GameMain::Start() {
    if (_started)
        return;
    _started = true;
    SetUpStage();

    const std::filesystem::path& dataDir = _dataDir;
    // A store handed to the constructor is kept. Either way it has to exist before the next steps,
    // which pass it on to the game service, the network settings and the user data.
    if (!_store)
        _store = engine::PreferenceStore::OpenFile(dataDir / engine::PreferenceStore::FILE_NAME);
    const PlayerDataSettings playerData = PlayerDataSettings::FromEnvironment();
    _gameService = std::make_unique<engine::GameService>(*_store, playerData.GameService);

    NetworkSettings network;
    // Offline the game behaves as with no network: no service of its own, nothing fetched or
    // sent (the device reports the network unreachable).
    if (_levelServiceStart.valid()) {
        // Waits here until the worker is done. Taking the result also leaves the future invalid;
        // offline it never was valid, so _levelService stays empty and no configuration address is
        // set.
        _levelService.emplace(_levelServiceStart.get());
        _levelService->LogStart();
        network.configurationUrl = _levelService->ConfigurationUrl();
    }
    network.configurationCache = _store.get();
    network.openUrl = [](const std::string& url) { engine::Device::OpenUrl(url); };
    network.isNetworkReachable = [this] { return _application.GetDevice().IsNetworkReachable(); };
    network.timeSinceStart = [this] {
        return static_cast<float>(_application.GetTimeSinceStart());
    };
    network.waitForAnswers = _application.IsHeadless();
    _networkManager = std::make_unique<NetworkManager>(std::move(network), _playerContext);
    _progressRequests = std::make_unique<ShellProgressRequests>(*_networkManager);
    _networkStep = _application.AddFrameHook([this](float dt) { _networkManager->Step(dt); });

    // The fixed order: the online client first (the progress store is given it), navigation
    // last (the main menu uses the catalogue and audio).
    _networkManager->Init();
    AssetsManager::Init();
    _application.SetWindowIcon(WINDOW_ICON_ELEMENT);
    AudioManager::Init(_application.GetAudio());
    // These are plain pointers to objects this class owns, so the objects must outlive the user
    // data's use of them.
    UserDataServices services;
    services.Store = _store.get();
    services.Worlds = &_worldCatalogue;
    services.Environment = &_playerEnvironment;
    services.Requests = _progressRequests.get();
    services.GameService = _gameService.get();
    services.Keys = playerData.Keys;
    UserDataManager::Init(std::move(services));
    SocialManager::Init(dataDir, &_worldCatalogue, _playerEnvironment.Platform());
    AchievementsManager::Init(_gameService.get(), _playerEnvironment.Platform(),
                              playerData.Identifiers);
    // The developer options are handed over as a callback and not opened here, because GoToPage
    // needs the navigation that this call sets up.
    NavigationManager::Init(_networkManager.get(), _application.GetStagePtr(),
                            [this] { DeveloperLevel::Open(_options); });
    _storeNotice = std::make_shared<StoreNotice>(*_store);
    _application.GetStage().AddChild(_storeNotice, StoreNotice::NOTICE_Z);
    _storeNoticeStep = _application.AddFrameHook([this](float dt) { _storeNotice->Step(dt); });
    // A post found online is told on the page shown; one never stored is left to the editor,
    // which offers to post it.
    _pendingPosts = std::make_unique<PendingPostCheck>(
        _networkManager.get(),
        [this](const std::string&, const LevelPublication::SettledPost& settled) {
            // Only queued here, since there may be no page to show it on at this moment; the frame
            // hook below shows it.
            if (settled.State == LevelPublication::PendingPostState::Online)
                _untoldPosts.push_back(LocalisationHelper::Get("pending_post_online") + " " +
                                       std::to_string(settled.Number));
        });
    _pendingPostsStep = _application.AddFrameHook([this](float dt) {
        // Runs ahead of the test for a page, so posts go on being settled while none can show a
        // notice.
        _pendingPosts->Step(dt);
        const std::shared_ptr<BasePage> page = NavigationManager::GetCurrentPage();
        if (_untoldPosts.empty() || !page || page->IsLeaving())
            return;
        // At most one text is handed over in a frame: of three waiting, the other two follow in
        // later frames. While there is no page, or the page is leaving, they stay in the queue.
        page->ShowNotice(std::make_shared<UIMessageBox>("info_label", _untoldPosts.front(), 700,
                                                        650, 1, "#000000"));
        _untoldPosts.erase(_untoldPosts.begin());
    });
    _lifecycle = _application.LifecycleEvent().Subscribe([this](engine::AppLifecycle lifecycle) {
        // Any change other than the return to the foreground saves, as the process may not get
        // another chance.
        if (lifecycle != engine::AppLifecycle::DidEnterForeground)
            SaveEverything();
    });
}

void GameMain::Shutdown() {
    if (!_started || _shutDown)
        return;
    _shutDown = true;
    // Cancelled first, so that no lifecycle change starts a save while the managers are being
    // closed.
    _lifecycle.Cancel();
    RememberWindow();
    _storeNoticeStep.Cancel();
    // The hook uses _pendingPosts on every frame, so it has to go before the object does. The
    // object in turn holds a pointer to the network manager and goes before that is closed.
    _pendingPostsStep.Cancel();
    _pendingPosts.reset();
    // The pages first: what they store on leaving goes into the player's data.
    NavigationManager::Exit();
    SocialManager::Exit();
    UserDataManager::Exit();
    // The client closes after the user data, which was given _progressRequests to reach it.
    if (_networkManager)
        _networkManager->Exit();
    _networkStep.Cancel();
    // Stopped after its client. With an address from the command line there is no service of our
    // own, and Stop does nothing.
    if (_levelService)
        _levelService->Stop();
}
