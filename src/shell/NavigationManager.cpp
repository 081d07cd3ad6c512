/*
 * Keeps the current page in static state and changes it in two stages. GoToPage builds the new
 * page object at once, but ShowNewPage creates it and adds it to the parent only after the old
 * page has faded out. The changing flag and the waiting page, shared by GoToPage and the
 * fade-out's completion, decide whether a request starts a fade or just replaces the page that
 * waits. Init stores the client and the parent that page changes use, so it comes before them.
 */
#include "shell/NavigationManager.h"

#include "engine/Application.h"
#include "model/DebugHelper.h"
#include "network/NetworkManager.h"

namespace {

// A value that matches no case, such as an integer cast to the enum, leaves the switch and gives
// false, so GoToPage refuses it before the factory runs.
bool IsKnownPage(PageEnum pageType) {
    switch (pageType) {
        case PageEnum::MainMenuPage:
        case PageEnum::WorldSelectionPage:
        case PageEnum::LevelSelectionPage:
        case PageEnum::GamePage:
            return true;
    }
    return false;
}

// Holds no state and forwards to the static GoToPage, so a page needs only the PageNavigator
// interface to reach another page.
class NavigationManagerNavigator final : public PageNavigator {
public:
    void GoToPage(PageEnum pageType, std::shared_ptr<Level> level, GamePageModeEnum gamePageMode,
                  int param1, int param2) override {
        NavigationManager::GoToPage(pageType, std::move(level), gamePageMode, param1, param2);
    }
};

}  // namespace

PageNavigator& NavigationManager::Navigator() {
    // Built on the first call and kept until the program ends, so the reference handed to each
    // page outlives the page.
    static NavigationManagerNavigator navigator;
    return navigator;
}

void NavigationManager::Init(NetworkManager* networkManager,
                             std::shared_ptr<engine::Node> pageParent) {
    Init(networkManager, std::move(pageParent), {});
}

void NavigationManager::Init(NetworkManager* networkManager,
                             std::shared_ptr<engine::Node> pageParent,
                             const std::function<void()>& openFirstPage) {
    _networkManager = networkManager;
    _pageParent = std::move(pageParent);
    // After the shell's own listener, which letterboxes the stage for the new shape.
    if (auto* application = engine::Application::Current()) {
        // The handler looks up _currentPage at each resize, so it follows page changes without
        // subscribing again.
        _resized = application->GetStage().ScreenResizedEvent.Subscribe([](int, int) {
            if (_currentPage)
                _currentPage->Resize(engine::Application::Current()->GetStage().GetVisibleSize());
        });
    }
    if (openFirstPage)
        openFirstPage();
    // The first page is shown without a fade, so a page that openFirstPage requested through
    // GoToPage is already in _currentPage here.
    if (!_currentPage)
        GoToPage(PageEnum::MainMenuPage, nullptr, GamePageModeEnum::Game, -1, -1);
}

void NavigationManager::Exit() {
    _fadeIn.Stop();
    _pendingPage.reset();
    _isChangingPage = false;
    _resized.Cancel();
    // Moving the pointer out empties _currentPage before the teardown: GetCurrentPage gives none
    // while Leave and Destroy run, and a second Exit finds no page to close.
    if (std::shared_ptr<BasePage> page = std::move(_currentPage)) {
        page->Leave();
        page->Destroy();
        page->RemoveFromParent();
    }
}

void NavigationManager::SetPageFactory(PageFactory factory) {
    _pageFactory = std::move(factory);
}

// Unlike Exit, this drops the pages without calling Leave or Destroy on them, and it puts the
// default factory back.
void NavigationManager::Reset() {
    _currentPage.reset();
    _pendingPage.reset();
    _networkManager = nullptr;
    _pageParent.reset();
    _pageFactory = BuildGamePage;
    _isChangingPage = false;
    _fadeIn = {};
    _resized.Cancel();
}

void NavigationManager::GoToPage(PageEnum pageType, std::shared_ptr<Level> level,
                                 GamePageModeEnum gamePageMode, int param1, int param2) {
    if (!IsKnownPage(pageType)) {
        DebugHelper::LogWarning("Unknown page");
        return;
    }
    // Built before the current page is touched, so a factory that returns none leaves the page on
    // show as it was.
    std::shared_ptr<BasePage> page =
        _pageFactory(pageType, std::move(level), gamePageMode, _networkManager, param1, param2);
    if (!page)
        return;
    page->SetNavigator(Navigator());

    if (!_currentPage) {
        ShowNewPage(page, false);
        return;
    }
    // If A is fading out for B and a request for C arrives, C takes B's place and B never has
    // Create called.
    if (_isChangingPage) {
        // The old page is already fading out: the newest request is the one shown.
        _pendingPage = page;
        return;
    }
    _isChangingPage = true;
    _pendingPage = page;
    // A fade-in still running would drive the same alpha as the fade-out started below.
    _fadeIn.Stop();
    // Touches on the fading page would start yet another change, or play on.
    _currentPage->Leave();
    // The tween belongs to the old page: it holds the page weakly, or the two would keep each
    // other alive.
    std::weak_ptr<BasePage> weakOldPage = _currentPage;
    _currentPage->RunTween(engine::Tween::To(engine::TweenProperty::Alpha, 0.0f, FADE_DURATION)
                               .OnComplete([weakOldPage] {
                                   std::shared_ptr<BasePage> oldPage = weakOldPage.lock();
                                   if (!oldPage)
                                       return;
                                   _isChangingPage = false;
                                   std::shared_ptr<BasePage> next = std::move(_pendingPage);
                                   _pendingPage.reset();
                                   oldPage->Destroy();
                                   oldPage->RemoveFromParent();
                                   // The local oldPage keeps the page alive through its teardown;
                                   // _currentPage is cleared only if it still points to that page,
                                   // so ShowNewPage below starts from an empty slot.
                                   if (_currentPage == oldPage)
                                       _currentPage.reset();
                                   if (auto* application = engine::Application::Current()) {
                                       application->GetRenderContext().ClearBatches();
                                   }
                                   if (next)
                                       ShowNewPage(next, true);
                               }));
}

// The order matters to the page: it is already the current page, with its visible size and fade
// background set, when Create runs, and it joins the parent only afterwards.
void NavigationManager::ShowNewPage(const std::shared_ptr<BasePage>& page, bool fadeIn) {
    _currentPage = page;
    if (auto* application = engine::Application::Current())
        page->SetVisibleSize(application->GetStage().GetVisibleSize());
    // A page lies on the cleared screen: it fades as a whole, over the clear colour, which
    // costs a rectangle rather than blending each of its pictures.
    if (auto* application = engine::Application::Current())
        page->SetFadeBackground(application->GetClearColor());
    page->Create();
    if (auto parent = _pageParent.lock())
        parent->AddChild(page);
    if (!fadeIn)
        return;
    page->SetAlpha(0.0f);
    _fadeIn = page->RunTween(engine::Tween::To(engine::TweenProperty::Alpha, 1.0f, FADE_DURATION));
}

void NavigationManager::Quit() {
    if (auto* application = engine::Application::Current())
        application->Quit();
}

// Without a client, as before Init or after Reset, the request is only logged.
void NavigationManager::OpenStorePageForRating() {
    DebugHelper::Log("OpenStorePageForRating", false);
    if (_networkManager)
        _networkManager->AskForRating();
}
