#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/Event.h"
#include "engine/NineSliceSprite.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "ui/ClosePopupEventArgs.h"

// A dialog laid over the page: an optional shade over the whole screen, a "message_box" panel
// and an opening and closing animation. The owner adds it to its tree, calls Create(),
// subscribes to ClosePopupEvent and, in its handler, calls Destroy() and removes it. A close
// request that nobody listens to leaves the popup open.
class BasePopup : public engine::Node {
public:
    static constexpr float DEFAULT_SIZE = 666.0f;
    static constexpr float SHADE_ALPHA = 0.5f;
    static constexpr float SHADE_DURATION = 10.0f;
    static constexpr float OPEN_DURATION = 0.3f;
    static constexpr float OPEN_DELAY = 0.1f;

    BasePopup();
    BasePopup(float width, float height, bool displayBackground, bool doEffects);

    // The requested size, each limited to the screen's; the panel keeps the requested size.
    float Width;
    float Height;

    void Show(float duration, float delay);
    void Hide(float duration);

    virtual void Create();
    virtual void Destroy();
    // Closes the popup, then raises ClosePopupEvent with the code. Once a close has begun,
    // further requests are ignored, so the owner hears one choice.
    virtual void RaiseClosePopupEvent(std::optional<std::string> returnCode);

    bool IsClosing() const { return _isClosing; }
    // The back key while this popup is the top one of its page; by default it does nothing.
    virtual void HandleBackKey() {}
    // Enter while this popup is the top one: what its main button does (a desktop habit); by
    // default nothing.
    virtual void HandleEnterKey() {}
    // Hosted, it takes the touches its own nodes leave.
    bool OnTouchBegan(const engine::Touch&) override { return true; }

    engine::Event<const ClosePopupEventArgs&> ClosePopupEvent;

protected:
    std::shared_ptr<engine::NineSliceSprite> _background;
    std::shared_ptr<engine::Sprite> _mask;
    bool _doEffects;

private:
    void FadeOutMask();

    bool _isClosing = false;
};
