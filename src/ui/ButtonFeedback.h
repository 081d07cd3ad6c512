#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/Node.h"
#include "engine/Subscription.h"
#include "engine/Tween.h"

// The press feedback of the game's buttons: while attached to a button's signals, a press plays
// the sound and grows the target node elastically to 1.15 times the scale it had when attached,
// a release brings it back. A press of a disabled button does nothing; a button disabled while
// held (or by its own release handler) still shrinks back.
class ButtonFeedback {
public:
    static constexpr float PRESSED_SCALE_FACTOR = 1.15f;
    static constexpr float PRESS_DURATION = 0.2f;
    static constexpr float RELEASE_DURATION = 0.5f;
    static constexpr float RELEASE_OUTSIDE_DURATION = 0.2f;

    ButtonFeedback(engine::Node& target, std::string sound, std::function<bool()> isEnabled);

    void Attach(engine::Button& button);
    void Detach();

private:
    void HandlePress();
    void HandleRelease();
    void HandleReleaseOutside();
    void TweenScaleTo(float scale, float duration);

    engine::Node& _target;
    std::string _sound;
    std::function<bool()> _isEnabled;
    float _initialScale = 1.0f;
    bool _isGrown = false;
    std::vector<engine::Subscription> _subscriptions;
    engine::TweenHandle _tween;
};
