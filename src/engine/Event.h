#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/Subscription.h"

namespace engine {

// A typed event. Listeners run in subscription order. Changes made while the event is being
// raised are deferred: a listener added then first hears the next raise, a listener
// cancelled then is not called any more.
template <typename... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    [[nodiscard]] Subscription Subscribe(Listener listener) {
        auto active = std::make_shared<bool>(true);
        _slots.push_back(std::make_shared<Slot>(Slot{active, std::move(listener)}));
        return Subscription(std::move(active));
    }

    void Raise(Args... args) {
        const size_t count = _slots.size();
        ++_raising;
        struct Leave {
            Event* event;
            ~Leave() {
                if (--event->_raising == 0)
                    event->Compact();
            }
        } leave{this};
        for (size_t i = 0; i < count; ++i) {
            std::shared_ptr<Slot> slot = _slots[i];
            if (*slot->active)
                slot->listener(args...);
        }
    }

    bool HasListeners() const {
        for (const auto& slot : _slots) {
            if (*slot->active)
                return true;
        }
        return false;
    }

private:
    struct Slot {
        std::shared_ptr<bool> active;
        Listener listener;
    };

    void Compact() {
        std::erase_if(_slots, [](const std::shared_ptr<Slot>& slot) { return !*slot->active; });
    }

    std::vector<std::shared_ptr<Slot>> _slots;
    int _raising = 0;
};

}  // namespace engine
