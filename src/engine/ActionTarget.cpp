/*
 * Keeps actions by name; registering a name again replaces the earlier one.
 */
#include "engine/ActionTarget.h"

#include "engine/Log.h"

namespace engine {

void ActionTarget::RegisterAction(const std::string& name, std::function<void()> action) {
    _actions[name] = std::move(action);
}

bool ActionTarget::InvokeAction(const std::string& name) {
    auto it = _actions.find(name);
    if (it == _actions.end()) {
        Log::Warning("No action named " + name);
        return false;
    }
    // A copy runs, so the action may replace its own entry meanwhile.
    std::function<void()> action = it->second;
    action();
    return true;
}

}  // namespace engine
