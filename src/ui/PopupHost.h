#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Subscription.h"
#include "ui/BasePopup.h"

namespace engine {
class Node;
}

// A message box is a popup over which no other popup opens unless asked to.
enum class PopupKindEnum { Popup, MessageBox };

// The popups of one page, as a stack: each opens over the page and over those open already;
// only the top one takes touches (none reach what lies under it) and the back key. A closed
// popup is destroyed and taken off the page before its owner hears the return code.
class PopupHost {
public:
    explicit PopupHost(engine::Node& page) : _page(page) {}
    PopupHost(const PopupHost&) = delete;
    PopupHost& operator=(const PopupHost&) = delete;

    // onClose receives the return code ("" when it has none). onBackKey is what the back key
    // does while the popup is on top; without it, the popup's own HandleBackKey.
    void Open(std::shared_ptr<BasePopup> popup, std::function<void(const std::string&)> onClose,
              PopupKindEnum kind = PopupKindEnum::Popup, std::function<void()> onBackKey = {});
    bool IsOpen() const { return !_stack.empty(); }
    bool IsOpen(PopupKindEnum kind) const;
    // The popup on top, if any; the topmost of the kind.
    std::shared_ptr<BasePopup> Top() const;
    std::shared_ptr<BasePopup> Top(PopupKindEnum kind) const;
    size_t Count() const { return _stack.size(); }
    // The back key of this frame: the top popup's, if one is open (true then).
    bool TakeBackKey();
    // Enter of this frame: the top popup's main button, if one is open.
    void TakeEnterKey();
    // Takes the popup off at once, destroyed, without its owner hearing of it.
    void Dismiss(const BasePopup& popup);
    // With the page: every popup is destroyed and taken off, and no owner hears of it.
    void CloseAll();

private:
    struct Entry {
        std::shared_ptr<BasePopup> Popup;
        PopupKindEnum Kind;
        std::function<void()> OnBackKey;
        engine::Subscription Closed;
    };
    engine::Node& _page;
    std::vector<Entry> _stack;
};
