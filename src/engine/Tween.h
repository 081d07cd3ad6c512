#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/Color.h"
#include "engine/Easing.h"
#include "engine/Geometry.h"

namespace engine {

class Node;

enum class TweenProperty { X, Y, Position, ScaleX, ScaleY, Scale, Rotation, Alpha, Color };

enum class LoopMode {
    Restart,  // every iteration starts again from the first step's start value
    Yoyo,     // odd iterations play the chain backwards
};

// A tween animates properties of the node that runs it: a flat chain of steps (property
// changes, waits, actions), an optional start delay, an iteration count (Forever loops
// until stopped), and completion and update callbacks. Time left over at the end of a step
// flows into the next step and the next iteration, so long frames do not drift. A step's
// start value is read from the node when the step first starts.
class Tween {
public:
    static constexpr int Forever = -1;

    static Tween To(TweenProperty property, float value, float duration,
                    EasingFunction ease = Easing::Linear);
    static Tween ToPosition(Vec2 position, float duration, EasingFunction ease = Easing::Linear);
    static Tween ToColor(const Color& color, float duration, EasingFunction ease = Easing::Linear);
    // A wait; with OnComplete this is a timer.
    static Tween Wait(float duration);

    Tween& Then(TweenProperty property, float value, float duration,
                EasingFunction ease = Easing::Linear);
    Tween& ThenPosition(Vec2 position, float duration, EasingFunction ease = Easing::Linear);
    Tween& ThenColor(const Color& color, float duration, EasingFunction ease = Easing::Linear);
    Tween& ThenWait(float duration);
    Tween& ThenCall(std::function<void()> action);

    Tween& Delay(float seconds);
    Tween& Repeat(int iterations, LoopMode mode = LoopMode::Restart);
    Tween& OnComplete(std::function<void()> action);
    // Called after every advance that changed something, with the iteration's progress in [0, 1].
    Tween& OnUpdate(std::function<void(float)> action);

    float Duration() const;  // of one iteration, without the delay

    // Moves the tween dt seconds on, applying it to target. Returns true once it has finished
    // (its completion action has then run). A stopped tween does nothing.
    bool Advance(Node& target, float dt);
    void Stop() { _stopped = true; }
    bool IsStopped() const { return _stopped; }
    bool IsFinished() const { return _finished; }

private:
    enum class StepKind { Property, Wait, Call };
    struct Value {
        float v[4] = {0, 0, 0, 0};
    };
    struct Step {
        StepKind kind = StepKind::Wait;
        TweenProperty property = TweenProperty::X;
        Value from;
        Value to;
        bool hasFrom = false;
        float duration = 0;
        EasingFunction ease = Easing::Linear;
        std::function<void()> action;
    };

    Tween& Append(Step step);
    static Value Read(const Node& target, TweenProperty property);
    static void Write(Node& target, TweenProperty property, const Value& value);
    void Apply(Node& target, Step& step, float linearProgress, bool backwards);
    Step& StepAt(size_t index, bool backwards) {
        return _steps[backwards ? _steps.size() - 1 - index : index];
    }
    float IterationProgress() const;

    std::vector<Step> _steps;
    float _delay = 0;
    int _iterations = 1;
    LoopMode _loopMode = LoopMode::Restart;
    std::function<void()> _onComplete;
    std::function<void(float)> _onUpdate;

    int _iteration = 0;
    size_t _stepIndex = 0;
    float _stepTime = 0;
    bool _stopped = false;
    bool _finished = false;
};

// A handle on a running tween; it does not keep the tween alive.
class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(std::weak_ptr<Tween> tween) : _tween(std::move(tween)) {}
    void Stop() {
        if (auto tween = _tween.lock())
            tween->Stop();
    }
    bool IsRunning() const {
        auto tween = _tween.lock();
        return tween && !tween->IsStopped() && !tween->IsFinished();
    }

private:
    std::weak_ptr<Tween> _tween;
};

}  // namespace engine
