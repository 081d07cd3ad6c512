#pragma once

#include <map>
#include <memory>

#include "engine/Node.h"
#include "engine/Subscription.h"

// Shakes a node around its place for a while, less and less, then puts it back exactly. A node
// has at most one shake at a time.
class ShakeUtil {
public:
    static void Go(const std::shared_ptr<engine::Node>& node, float duration, float amplitude);
    // Stops the node's shake, if any, and puts it back at its rest position.
    static void Cancel(const engine::Node& node);
    static bool IsShaking(const engine::Node& node);

    ShakeUtil(const std::shared_ptr<engine::Node>& node, float duration, float amplitude);

private:
    void Step(float dt);
    void Stop();

    engine::Vec2 oPosition;
    float duration;
    float amplitude;
    std::weak_ptr<engine::Node> node;
    float curDuration;
    float curAmplitude;
    engine::Subscription _update;

    static inline std::map<const engine::Node*, std::shared_ptr<ShakeUtil>> _pendings;
};
