#pragma once

#include <exception>
#include <utility>

#include "engine/Log.h"

namespace engine {

// Every callback the main loop makes (touches, per-frame handlers, tween actions, frame
// hooks) runs through Guarded: an exception is logged and the action abandoned, the
// game goes on. Returns false when the callback threw.
template <typename F, typename... Args>
bool Guarded(F&& callback, Args&&... args) {
    try {
        std::forward<F>(callback)(std::forward<Args>(args)...);
        return true;
    } catch (const std::exception& e) {
        Log::Exception(e.what());
    } catch (...) {
        Log::Exception("unknown exception");
    }
    return false;
}

}  // namespace engine
