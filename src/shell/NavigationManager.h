#pragma once

#include <functional>

#include <memory>

#include "engine/Subscription.h"
#include "engine/Tween.h"
#include "model/Level.h"
#include "shell/PageFactory.h"
#include "ui/BasePage.h"
#include "ui/GamePageModeEnum.h"
#include "ui/PageEnum.h"
#include "ui/PageNavigator.h"

namespace engine {
class Node;
}
class NetworkManager;

// Owns the one page on the stage and replaces it with a cross-fade: the old page fades out,
// is destroyed, and the new one is created and fades in. Pages are never reused.
class NavigationManager {
public:
    static constexpr float FADE_DURATION = 0.2f;

    // Stores the online client, then opens the main menu. Pages go under pageParent (the stage).
    static void Init(NetworkManager* networkManager, std::shared_ptr<engine::Node> pageParent);
    // The same, but openFirstPage (the developer options) may open a page of its own first; the
    // main menu opens only when it did not, so a developer's page appears at once, alone.
    static void Init(NetworkManager* networkManager, std::shared_ptr<engine::Node> pageParent,
                     const std::function<void()>& openFirstPage);
    // Destroys the page on the stage and the one waiting for its fade, so that each saves what
    // it saves on leaving; before the player's data closes.
    static void Exit();
    // param1 and param2 are -1 when not given; level is none but for the game page.
    static void GoToPage(PageEnum pageType, std::shared_ptr<Level> level,
                         GamePageModeEnum gamePageMode, int param1, int param2);
    static void Quit();
    static void OpenStorePageForRating();

    static std::shared_ptr<BasePage> GetCurrentPage() { return _currentPage; }
    // What the pages it shows are given to reach the other pages: GoToPage above.
    static PageNavigator& Navigator();
    // Tests build their own pages.
    static void SetPageFactory(PageFactory factory);
    static void Reset();

private:
    static void ShowNewPage(const std::shared_ptr<BasePage>& page, bool fadeIn);

    static inline std::shared_ptr<BasePage> _currentPage;
    static inline NetworkManager* _networkManager = nullptr;
    static inline std::weak_ptr<engine::Node> _pageParent;
    static inline PageFactory _pageFactory = BuildGamePage;
    static inline bool _isChangingPage = false;
    // The page waiting for the old page's fade-out; a later request replaces it.
    static inline std::shared_ptr<BasePage> _pendingPage;
    static inline engine::TweenHandle _fadeIn;
    static inline engine::Subscription _resized;
};
