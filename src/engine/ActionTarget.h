#pragma once

#include <functional>
#include <map>
#include <string>

namespace engine {

// Something whose actions can be called by name, such as the buttons written inside a rich
// text. Owners register their actions, usually in their constructor.
class ActionTarget {
public:
    virtual ~ActionTarget() = default;

    void RegisterAction(const std::string& name, std::function<void()> action);
    // False, logged, when no action has that name.
    bool InvokeAction(const std::string& name);

private:
    std::map<std::string, std::function<void()>> _actions;
};

}  // namespace engine
