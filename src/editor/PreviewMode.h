#pragma once

#include <memory>
#include <vector>

#include "editor/PageParts.h"
#include "engine/Sprite.h"
#include "engine/Subscription.h"
#include "model/Level.h"
#include "ui/UIRoundButton.h"

// The game page's preview mode: a locked challenge level shown under a shade, with the way back
// to the list and the play ticket that unlocks it.
class PreviewMode {
public:
    PreviewMode(PageParts page, std::shared_ptr<Level> level)
        : _page(page), _level(std::move(level)) {}
    PreviewMode(const PreviewMode&) = delete;
    PreviewMode& operator=(const PreviewMode&) = delete;

    // Over the page's board, once the page has built it; the shade covers the screen.
    void BuildViews(engine::Vec2 screen);
    void OnResized(engine::Vec2 screen);
    void PlayTicketButton_SignalRelease();

    const std::shared_ptr<UIRoundButton>& GetPlayTicketButton() const { return _playTicketButton; }
    const std::shared_ptr<engine::Sprite>& Shade() const { return _shade; }

private:
    PageParts _page;
    const std::shared_ptr<Level> _level;
    std::shared_ptr<engine::Sprite> _shade;
    std::shared_ptr<UIRoundButton> _playTicketButton;
    std::vector<engine::Subscription> _subscriptions;
};
