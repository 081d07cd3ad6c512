#pragma once

#include <optional>
#include <stdexcept>

#include "engine/ActionTarget.h"
#include "engine/Geometry.h"
#include "engine/Node.h"
#include "ui/PageNavigator.h"
#include "ui/PopupHost.h"

// A full-screen page. The constructor stores the page's arguments; Create builds its nodes and
// registers its listeners just before the page goes on the stage; Destroy undoes all of it
// after the page has faded out, before it leaves the stage. Each is called exactly once. A page
// is the action target of the rich texts it shows.
class BasePage : public engine::Node, public engine::ActionTarget {
public:
    BasePage() : _popups(*this) {}

    virtual void Create() = 0;
    virtual void Destroy() = 0;

    // Given by whoever puts the page on the stage, before Create.
    void SetNavigator(PageNavigator& navigator) { _navigator = &navigator; }
    // Called by the navigator as the page starts to fade out for another: from then on it takes
    // no touches and no back key.
    void Leave();
    bool IsLeaving() const { return _isLeaving; }
    // The visible screen in stage units: given by the navigator before Create, and again on a
    // resize, when the page lays itself out again (OnResized).
    void SetVisibleSize(engine::Vec2 size);
    void Resize(engine::Vec2 size);
    // News from outside the page (the game's own), as a message box over whatever it shows.
    void ShowNotice(std::shared_ptr<BasePopup> box) {
        _popups.Open(std::move(box), nullptr, PopupKindEnum::MessageBox);
    }

protected:
    // The way to the other pages. A page that is leaving asks for none: its timers and answers
    // may still run during its fade, and the page it asked for stays the next one.
    PageNavigator& Navigator() const {
        if (!_navigator) {
            throw std::logic_error("the page was given no navigator");
        }
        return _ownNavigator;
    }
    // Without a size given, the running application's stage's (720 x 1280 without one).
    engine::Vec2 VisibleSize() const;
    virtual void OnResized() {}
    PopupHost& Popups() { return _popups; }
    const PopupHost& Popups() const { return _popups; }
    // True when the back key went down in this frame and is the page's own: the page is not
    // leaving, and no popup is open (the top one has taken it).
    bool TakeBackKey();

private:
    class OwnNavigator : public PageNavigator {
    public:
        explicit OwnNavigator(const BasePage& page) : _page(page) {}
        void GoToPage(PageEnum pageType, std::shared_ptr<Level> level,
                      GamePageModeEnum gamePageMode, int param1, int param2) override;

    private:
        const BasePage& _page;
    };

    PageNavigator* _navigator = nullptr;
    mutable OwnNavigator _ownNavigator{*this};
    bool _isLeaving = false;
    std::optional<engine::Vec2> _visibleSize;
    PopupHost _popups;
};
