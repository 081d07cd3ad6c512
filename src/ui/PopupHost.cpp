/*
 * Keeps a page's popups in a stack whose last entry is the top one. Open disables touches on the
 * popup below, and Dismiss gives them back to whichever is then on top. A popup's close event
 * leads through Dismiss to the owner's handler, while Dismiss and CloseAll called directly tell
 * the owner nothing.
 */
#include "ui/PopupHost.h"

#include <algorithm>

#include "engine/Node.h"

void PopupHost::Open(std::shared_ptr<BasePopup> popup,
                     std::function<void(const std::string&)> onClose, PopupKindEnum kind,
                     std::function<void()> onBackKey) {
    if (!_stack.empty())
        _stack.back().Popup->SetSubtreeTouchEnabled(false);
    // Takes every touch that none of its own buttons claims.
    popup->SetTouchEnabled(true);
    _page.AddChild(popup);
    popup->Create();
    // The listener is stored in the popup's own event, so a shared pointer in it would keep the
    // popup alive through itself.
    std::weak_ptr<BasePopup> weak = popup;
    engine::Subscription closed = popup->ClosePopupEvent.Subscribe(
        [this, weak, onClose = std::move(onClose)](const ClosePopupEventArgs& args) {
            auto closing = weak.lock();
            if (!closing)
                return;
            // Taking it off ends this listener's subscription: keep what it needs.
            const auto handler = onClose;
            // Dismissed first, so a handler that opens another popup finds this one already off
            // the stack.
            Dismiss(*closing);
            if (handler)
                handler(args.ReturnCode.value_or(""));
        });
    _stack.push_back({std::move(popup), kind, std::move(onBackKey), std::move(closed)});
}

bool PopupHost::IsOpen(PopupKindEnum kind) const {
    return std::any_of(_stack.begin(), _stack.end(),
                       [kind](const Entry& entry) { return entry.Kind == kind; });
}

std::shared_ptr<BasePopup> PopupHost::Top() const {
    return _stack.empty() ? nullptr : _stack.back().Popup;
}

std::shared_ptr<BasePopup> PopupHost::Top(PopupKindEnum kind) const {
    for (auto it = _stack.rbegin(); it != _stack.rend(); ++it) {
        if (it->Kind == kind)
            return it->Popup;
    }
    return nullptr;
}

bool PopupHost::TakeBackKey() {
    if (_stack.empty())
        return false;
    // The popup may close at once and its owner open another: hold them meanwhile.
    const std::shared_ptr<BasePopup> top = _stack.back().Popup;
    // Copied, because the action may close the popup and erase the entry that holds the original
    // function.
    if (const std::function<void()> onBackKey = _stack.back().OnBackKey)
        onBackKey();
    else
        top->HandleBackKey();
    return true;
}

void PopupHost::TakeEnterKey() {
    if (_stack.empty())
        return;
    const std::shared_ptr<BasePopup> top = _stack.back().Popup;
    top->HandleEnterKey();
}

void PopupHost::Dismiss(const BasePopup& popup) {
    const auto found = std::find_if(_stack.begin(), _stack.end(), [&popup](const Entry& entry) {
        return entry.Popup.get() == &popup;
    });
    if (found == _stack.end())
        return;
    // Erasing the entry drops the stack's reference; this one keeps the popup alive through
    // Destroy and its removal from the page.
    const std::shared_ptr<BasePopup> closing = found->Popup;
    _stack.erase(found);
    closing->Destroy();
    if (closing->GetParent() == &_page)
        _page.RemoveChild(*closing);
    if (!_stack.empty())
        _stack.back().Popup->SetSubtreeTouchEnabled(true);
}

void PopupHost::CloseAll() {
    std::vector<Entry> open;
    // The stack is emptied before any Destroy runs, so code called from there sees no open popup.
    // The popups then go from the top down.
    open.swap(_stack);
    for (auto it = open.rbegin(); it != open.rend(); ++it) {
        it->Closed.Cancel();
        it->Popup->Destroy();
        if (it->Popup->GetParent() == &_page)
            _page.RemoveChild(*it->Popup);
    }
}
