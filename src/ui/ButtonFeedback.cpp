/*
 * Ties a button's press and release signals to scale tweens on a target node, which need not be
 * the button itself. Attach subscribes and notes the resting scale; Detach drops the subscriptions
 * but leaves a running tween alone. The target is held by reference and must outlive this object.
 */
#include "ui/ButtonFeedback.h"

#include "content/AudioManager.h"
#include "engine/Easing.h"

ButtonFeedback::ButtonFeedback(engine::Node& target, std::string sound,
                               std::function<bool()> isEnabled)
    : _target(target), _sound(std::move(sound)), _isEnabled(std::move(isEnabled)) {}

void ButtonFeedback::Attach(engine::Button& button) {
    // Attaching again replaces the old subscriptions, so one press is not handled twice.
    Detach();
    // Releases return to this scale, so the target should be at rest now. From 0.8 a press grows
    // it to 0.92.
    _initialScale = _target.GetScale();
    _subscriptions.push_back(
        button.PressEvent.Subscribe([this](engine::Button&) { HandlePress(); }));
    _subscriptions.push_back(
        button.ReleaseEvent.Subscribe([this](engine::Button&) { HandleRelease(); }));
    _subscriptions.push_back(
        button.ReleaseOutsideEvent.Subscribe([this](engine::Button&) { HandleReleaseOutside(); }));
}

void ButtonFeedback::Detach() {
    _subscriptions.clear();
}

void ButtonFeedback::HandlePress() {
    if (!_isEnabled())
        return;
    _isGrown = true;
    AudioManager::PlaySoundEffect(_sound, 1.0f);
    TweenScaleTo(_initialScale * PRESSED_SCALE_FACTOR, PRESS_DURATION);
}

void ButtonFeedback::HandleRelease() {
    // A button that its own release handler disabled still shrinks back from its press.
    if (!_isGrown && !_isEnabled())
        return;
    _isGrown = false;
    TweenScaleTo(_initialScale, RELEASE_DURATION);
}

void ButtonFeedback::HandleReleaseOutside() {
    _isGrown = false;
    TweenScaleTo(_initialScale, RELEASE_OUTSIDE_DURATION);
}

void ButtonFeedback::TweenScaleTo(float scale, float duration) {
    // A release can come before the press tween has ended, and two tweens would then fight over
    // the scale.
    _tween.Stop();
    _tween = _target.RunTween(engine::Tween::To(engine::TweenProperty::Scale, scale, duration,
                                                engine::Easing::ElasticOut));
}
