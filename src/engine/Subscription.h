#pragma once

#include <memory>

namespace engine {

// The handle of a registered callback (event listener, per-frame handler). It cancels the
// registration when cancelled or destroyed, so an owner that keeps its subscriptions as
// members can never be called back after it is gone. Move-only.
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::shared_ptr<bool> active) : _active(std::move(active)) {}
    Subscription(Subscription&& other) noexcept = default;
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Cancel();
            _active = std::move(other._active);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Cancel(); }

    void Cancel() {
        if (_active)
            *_active = false;
        _active.reset();
    }
    bool IsActive() const { return _active && *_active; }

private:
    std::shared_ptr<bool> _active;
};

}  // namespace engine
