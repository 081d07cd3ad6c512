/*
 * Plays a chain of steps on a node. The builder methods append steps and settings; after that,
 * Advance is called with each frame's time, uses up the delay, and spends the rest on the current
 * step, then on the following ones. Apply reads a step's start value once, mixes it with the
 * target by the eased progress and writes it back through Read and Write. The position in the
 * chain is held as iteration, step index and time within the step, and callbacks may stop the
 * tween between steps.
 */
#include "engine/Tween.h"

#include <algorithm>

#include "engine/CallbackGuard.h"
#include "engine/Node.h"

namespace engine {

namespace {
constexpr float kTimeEpsilon = 1e-5f;

// How many entries of Value::v a property uses; Apply writes and mixes only these.
int ComponentCount(TweenProperty property) {
    switch (property) {
        case TweenProperty::Position:
        case TweenProperty::Scale:
            return 2;
        case TweenProperty::Color:
            return 4;
        default:
            return 1;
    }
}
}  // namespace

Tween& Tween::Append(Step step) {
    _steps.push_back(std::move(step));
    return *this;
}

Tween Tween::To(TweenProperty property, float value, float duration, EasingFunction ease) {
    // Then returns a reference to the temporary tween, which is copied into the result before the
    // temporary goes.
    return Tween().Then(property, value, duration, ease);
}

Tween Tween::ToPosition(Vec2 position, float duration, EasingFunction ease) {
    return Tween().ThenPosition(position, duration, ease);
}

Tween Tween::ToColor(const Color& color, float duration, EasingFunction ease) {
    return Tween().ThenColor(color, duration, ease);
}

Tween Tween::Wait(float duration) {
    return Tween().ThenWait(duration);
}

Tween& Tween::Then(TweenProperty property, float value, float duration, EasingFunction ease) {
    Step step;
    step.kind = StepKind::Property;
    step.property = property;
    // Only the first component is filled in. For Scale, Apply copies it to the second; positions
    // and colours have methods of their own that set each component.
    step.to.v[0] = value;
    step.duration = duration;
    step.ease = ease;
    return Append(std::move(step));
}

Tween& Tween::ThenPosition(Vec2 position, float duration, EasingFunction ease) {
    Step step;
    step.kind = StepKind::Property;
    step.property = TweenProperty::Position;
    step.to.v[0] = position.x;
    step.to.v[1] = position.y;
    step.duration = duration;
    step.ease = ease;
    return Append(std::move(step));
}

Tween& Tween::ThenColor(const Color& color, float duration, EasingFunction ease) {
    Step step;
    step.kind = StepKind::Property;
    step.property = TweenProperty::Color;
    step.to = {{color.r, color.g, color.b, color.a}};
    step.duration = duration;
    step.ease = ease;
    return Append(std::move(step));
}

Tween& Tween::ThenWait(float duration) {
    Step step;
    step.kind = StepKind::Wait;
    step.duration = duration;
    return Append(std::move(step));
}

// The step keeps its duration of 0, so it takes no time from the frame. In a Yoyo loop the action
// also runs on the way back.
Tween& Tween::ThenCall(std::function<void()> action) {
    Step step;
    step.kind = StepKind::Call;
    step.action = std::move(action);
    return Append(std::move(step));
}

Tween& Tween::Delay(float seconds) {
    // Replaces an earlier delay. It is spent once, before the first iteration, and not between
    // iterations.
    _delay = seconds;
    return *this;
}

Tween& Tween::Repeat(int iterations, LoopMode mode) {
    _iterations = iterations;
    _loopMode = mode;
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> action) {
    _onComplete = std::move(action);
    return *this;
}

Tween& Tween::OnUpdate(std::function<void(float)> action) {
    _onUpdate = std::move(action);
    return *this;
}

float Tween::Duration() const {
    float total = 0;
    for (const auto& step : _steps)
        total += step.duration;
    return total;
}

// The order of components must match Write, or a tween would swap values such as x and y.
Tween::Value Tween::Read(const Node& target, TweenProperty property) {
    switch (property) {
        case TweenProperty::X:
            return {{target.GetX()}};
        case TweenProperty::Y:
            return {{target.GetY()}};
        case TweenProperty::Position:
            return {{target.GetX(), target.GetY()}};
        case TweenProperty::ScaleX:
            return {{target.GetScaleX()}};
        case TweenProperty::ScaleY:
            return {{target.GetScaleY()}};
        case TweenProperty::Scale:
            return {{target.GetScaleX(), target.GetScaleY()}};
        case TweenProperty::Rotation:
            return {{target.GetRotation()}};
        case TweenProperty::Alpha:
            return {{target.GetAlpha()}};
        case TweenProperty::Color: {
            const Color& c = target.GetColor();
            return {{c.r, c.g, c.b, c.a}};
        }
    }
    return {};
}

void Tween::Write(Node& target, TweenProperty property, const Value& value) {
    switch (property) {
        case TweenProperty::X:
            target.SetX(value.v[0]);
            break;
        case TweenProperty::Y:
            target.SetY(value.v[0]);
            break;
        case TweenProperty::Position:
            target.SetPosition(value.v[0], value.v[1]);
            break;
        case TweenProperty::ScaleX:
            target.SetScaleX(value.v[0]);
            break;
        case TweenProperty::ScaleY:
            target.SetScaleY(value.v[0]);
            break;
        case TweenProperty::Scale:
            target.SetScaleX(value.v[0]);
            target.SetScaleY(value.v[1]);
            break;
        case TweenProperty::Rotation:
            target.SetRotation(value.v[0]);
            break;
        case TweenProperty::Alpha:
            target.SetAlpha(value.v[0]);
            break;
        case TweenProperty::Color:
            target.SetColor({value.v[0], value.v[1], value.v[2], value.v[3]});
            break;
    }
}

void Tween::Apply(Node& target, Step& step, float linearProgress, bool backwards) {
    if (step.kind != StepKind::Property)
        return;
    // The start value is read when the step first runs and then kept, so a step begins where the
    // one before left the node, and later iterations go back to the same start.
    if (!step.hasFrom) {
        step.from = Read(target, step.property);
        if (step.property == TweenProperty::Scale)
            step.to.v[1] = step.to.v[0];
        step.hasFrom = true;
    }
    // Going backwards flips the progress before easing: from 10 to 20 with linear easing, progress
    // 0.25 becomes 0.75 and gives 17.5. The eased value is not clamped, so an elastic curve may
    // pass the target.
    float eased = step.ease(backwards ? 1.0f - linearProgress : linearProgress);
    Value value;
    int components = ComponentCount(step.property);
    for (int i = 0; i < components; ++i) {
        value.v[i] = step.from.v[i] + (step.to.v[i] - step.from.v[i]) * eased;
    }
    Write(target, step.property, value);
}

float Tween::IterationProgress() const {
    float total = Duration();
    // A chain that takes no time counts as complete, which also avoids dividing by zero.
    if (total <= 0)
        return 1.0f;
    float elapsed = _stepTime;
    for (size_t i = 0; i < _stepIndex && i < _steps.size(); ++i)
        elapsed += _steps[i].duration;
    return elapsed / total;
}

bool Tween::Advance(Node& target, float dt) {
    if (_stopped || _finished)
        return _finished;
    if (_delay > 0) {
        if (dt < _delay - kTimeEpsilon) {
            _delay -= dt;
            return false;
        }
        // Time beyond the delay goes to the first step: a delay of 0.3 and a frame of 0.5 leave
        // 0.2.
        dt = std::max(0.0f, dt - _delay);
        _delay = 0;
    }
    bool passWithoutTime = false;
    while (!_stopped) {
        bool backwards = _loopMode == LoopMode::Yoyo && _iteration % 2 == 1;
        if (_stepIndex == _steps.size()) {
            ++_iteration;
            if (_iterations != Forever && _iteration >= _iterations) {
                // Set before the callbacks, so they already see the tween as finished; the last
                // update comes before the completion action.
                _finished = true;
                if (_onUpdate)
                    Guarded(_onUpdate, 1.0f);
                if (_onComplete)
                    Guarded(_onComplete);
                return true;
            }
            // A loop of zero duration moves one iteration per frame, never spins.
            if (Duration() <= 0) {
                if (passWithoutTime)
                    break;
                passWithoutTime = true;
            }
            _stepIndex = 0;
            _stepTime = 0;
            continue;
        }
        Step& step = StepAt(_stepIndex, backwards);
        float remaining = step.duration - _stepTime;
        // Frame times summed in float fall a hair short of a duration; that hair must not
        // cost a whole extra frame.
        if (dt < remaining - kTimeEpsilon) {
            // The division is reached only with time still remaining, so a step of zero duration
            // never gets here.
            _stepTime += dt;
            Apply(target, step, _stepTime / step.duration, backwards);
            break;
        }
        // With 0.1 of the step remaining, a frame of 0.3 passes 0.2 on. The step is then applied
        // at exactly 1, so rounding leaves no gap to its end value.
        dt = std::max(0.0f, dt - remaining);
        Apply(target, step, 1.0f, backwards);
        if (step.kind == StepKind::Call && step.action) {
            // The local copy keeps the callable alive while it runs, even if it appends steps to
            // this tween and so moves the vector. For the same reason step is not used after the
            // call.
            std::function<void()> action = step.action;
            Guarded(action);
        }
        ++_stepIndex;
        _stepTime = 0;
    }
    // A tween stopped by one of its own actions gets no further update call.
    if (_onUpdate && !_stopped) {
        bool backwards = _loopMode == LoopMode::Yoyo && _iteration % 2 == 1;
        float progress = IterationProgress();
        Guarded(_onUpdate, backwards ? 1.0f - progress : progress);
    }
    return false;
}

}  // namespace engine
