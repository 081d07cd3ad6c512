/*
 * Builds a popup's shade and panel and plays its opening and closing. With effects, the
 * constructor leaves the popup at zero scale and alpha until Create starts Show. A close request
 * runs a short grow and shrink and raises the event at the end; without effects it raises the
 * event at once. The shade has tweens of its own, separate from the popup's.
 */
#include "ui/BasePopup.h"

#include <algorithm>

#include "engine/Application.h"
#include "engine/AtlasManager.h"
#include "engine/Easing.h"
#include "engine/Tween.h"
#include "ui/MessageBoxPanel.h"
#include "ui/ThemeColors.h"

namespace {

using engine::Tween;
using engine::TweenProperty;

constexpr float CLOSE_GROW_SCALE = 1.05f;
constexpr float CLOSE_GROW_DURATION = 0.025f;
constexpr float CLOSE_SHRINK_DURATION = 0.125f;

// The screen in stage coordinates; unlimited outside a running application.
engine::Vec2 ScreenSize(float width, float height) {
    if (engine::Application* app = engine::Application::Current())
        return app->GetStage().GetVisibleSize();
    return {width, height};
}

}  // namespace

BasePopup::BasePopup() : BasePopup(DEFAULT_SIZE, DEFAULT_SIZE, true, true) {}

BasePopup::BasePopup(float width, float height, bool displayBackground, bool doEffects)
    : _doEffects(doEffects) {
    // Without an application the requested size is its own limit. On a screen 720 wide, a request
    // for 800 gives a Width of 720.
    engine::Vec2 screen = ScreenSize(width, height);
    Width = std::min(width, screen.x);
    Height = std::min(height, screen.y);

    if (displayBackground) {
        _mask = std::make_shared<engine::Sprite>(engine::AtlasManager::PLAIN_WHITE);
        _mask->SetSize(screen.x, screen.y);
        _mask->SetColor(ThemeColors::TextAlternative());
        _mask->SetAlpha(0.0f);
        _mask->RunTween(Tween::To(TweenProperty::Alpha, SHADE_ALPHA, SHADE_DURATION));
        AddChild(_mask);
    }
    _background = MessageBoxPanel(width, height);
    AddChild(_background);

    // Invisible until Create() opens it.
    if (_doEffects) {
        SetScale(0.0f);
        SetAlpha(0.0f);
    }
}

void BasePopup::Show(float duration, float delay) {
    // An animation still running would go on changing the same scale and alpha, so it is stopped
    // before both are reset.
    StopAllTweens();
    SetScale(0.0f);
    SetAlpha(0.0f);
    RunTween(Tween::To(TweenProperty::Scale, 1.0f, duration, engine::Easing::ExpoOut).Delay(delay));
    RunTween(Tween::To(TweenProperty::Alpha, 1.0f, duration, engine::Easing::ExpoOut).Delay(delay));
}

// Only animates: it raises no event and does not mark the popup as closing. The duration must be
// longer than CLOSE_GROW_DURATION, or no time is left to shrink.
void BasePopup::Hide(float duration) {
    FadeOutMask();
    StopAllTweens();
    float shrink = duration - CLOSE_GROW_DURATION;
    // The shrink and the fade both start at 0.05 s: 0.025 growing, then 0.025 waiting. A duration
    // of 0.3 gives a shrink of 0.275 and an end at 0.325 s.
    float shrinkDelay = 2 * CLOSE_GROW_DURATION;
    RunTween(Tween::To(TweenProperty::Scale, CLOSE_GROW_SCALE, CLOSE_GROW_DURATION)
                 .ThenWait(shrinkDelay - CLOSE_GROW_DURATION)
                 .Then(TweenProperty::Scale, 0.0f, shrink, engine::Easing::ExpoIn));
    RunTween(
        Tween::To(TweenProperty::Alpha, 0.0f, shrink, engine::Easing::ExpoIn).Delay(shrinkDelay));
}

void BasePopup::Create() {
    if (_doEffects)
        Show(OPEN_DURATION, OPEN_DELAY);
}

void BasePopup::Destroy() {}

void BasePopup::RaiseClosePopupEvent(std::optional<std::string> returnCode) {
    // Listeners are checked before the flag is set, so a request nobody hears does not block a
    // later one.
    if (_isClosing || !ClosePopupEvent.HasListeners())
        return;
    _isClosing = true;
    if (!_doEffects) {
        ClosePopupEvent.Raise(ClosePopupEventArgs{std::move(returnCode)});
        return;
    }
    FadeOutMask();
    StopAllTweens();
    // The fade is started first so that it has ended when the event is raised in the same frame.
    RunTween(Tween::To(TweenProperty::Alpha, 0.0f, CLOSE_SHRINK_DURATION, engine::Easing::ExpoIn)
                 .Delay(CLOSE_GROW_DURATION));
    // The event comes 0.15 s after the request: 0.025 growing plus 0.125 shrinking. The fade's
    // delay and duration add up to the same.
    RunTween(Tween::To(TweenProperty::Scale, CLOSE_GROW_SCALE, CLOSE_GROW_DURATION)
                 .Then(TweenProperty::Scale, 0.0f, CLOSE_SHRINK_DURATION, engine::Easing::ExpoIn)
                 .OnComplete([this, code = std::move(returnCode)] {
                     ClosePopupEvent.Raise(ClosePopupEventArgs{code});
                 }));
}

void BasePopup::FadeOutMask() {
    if (!_mask)
        return;
    // The slow darkening would otherwise go on under the fade.
    _mask->StopAllTweens();
    _mask->RunTween(Tween::To(TweenProperty::Alpha, 0.0f, CLOSE_GROW_DURATION));
}
