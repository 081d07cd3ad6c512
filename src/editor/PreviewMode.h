#pragma once

#include <memory>
#include <vector>

#include "editor/EditorHost.h"
#include "engine/Sprite.h"
#include "engine/Subscription.h"
#include "ui/UIRoundButton.h"

// The game page's preview mode: a locked challenge level shown under a shade, with the way back
// to the list and the play ticket that unlocks it.
class PreviewMode {
public:
    explicit PreviewMode(EditorHost& host) : _host(host) {}
    PreviewMode(const PreviewMode&) = delete;
    PreviewMode& operator=(const PreviewMode&) = delete;

    // Over the page's board, once the page has built it.
    void BuildViews();
    void PlayTicketButton_SignalRelease();

    const std::shared_ptr<UIRoundButton>& GetPlayTicketButton() const { return _playTicketButton; }

private:
    EditorHost& _host;
    std::shared_ptr<engine::Sprite> _shade;
    std::shared_ptr<UIRoundButton> _playTicketButton;
    std::vector<engine::Subscription> _subscriptions;
};
