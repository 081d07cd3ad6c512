/*
 * Runs the shakes from one static table keyed by node address. Go registers a shake and schedules
 * Step on the target; Step moves the node at random within a shrinking range until the time is up,
 * and Stop puts the node back and takes the shake out of the table.
 */
#include "popups/ShakeUtil.h"

#include <iterator>

#include "engine/Random.h"

ShakeUtil::ShakeUtil(const std::shared_ptr<engine::Node>& target, float shakeDuration,
                     float shakeAmplitude)
    : oPosition(target->GetPosition()),
      duration(shakeDuration),
      amplitude(shakeAmplitude),
      node(target),
      curDuration(shakeDuration),
      curAmplitude(shakeAmplitude) {}

void ShakeUtil::Go(const std::shared_ptr<engine::Node>& target, float duration, float amplitude) {
    // Has to come before the new shake is built: the constructor takes the current position as the
    // rest position, and a node still shaking would be captured off its place.
    Cancel(*target);
    // Shakes of nodes that are gone have nothing left to put back.
    std::erase_if(_pendings, [](const auto& entry) { return entry.second->node.expired(); });
    auto shake = std::make_shared<ShakeUtil>(target, duration, amplitude);
    _pendings[target.get()] = shake;
    ShakeUtil* raw = shake.get();
    shake->_update = target->ScheduleUpdate([raw](float dt) { raw->Step(dt); });
}

void ShakeUtil::Cancel(const engine::Node& target) {
    const auto found = _pendings.find(&target);
    if (found != _pendings.end()) {
        found->second->Stop();
    }
}

bool ShakeUtil::IsShaking(const engine::Node& target) {
    return _pendings.contains(&target);
}

void ShakeUtil::Step(float dt) {
    curDuration -= dt;
    if (curDuration < 0) {
        Stop();
        return;
    }
    auto target = node.lock();
    if (!target) {
        return;
    }
    // The range falls in a straight line with the time left: amplitude 10 over 2 s gives 2.5 when
    // 0.5 s remain.
    curAmplitude = amplitude * curDuration / duration;
    target->SetPosition(oPosition.x + engine::Random::Range(-curAmplitude, curAmplitude),
                        oPosition.y + engine::Random::Range(-curAmplitude, curAmplitude));
}

void ShakeUtil::Stop() {
    _update.Cancel();
    auto target = node.lock();
    if (target) {
        target->SetPosition(oPosition);
    }
    // The table holds this shake: keep it alive until the function returns.
    const auto found = _pendings.find(target.get());
    // With the node gone the key looked up is null and nothing is found; the entry then stays
    // until the sweep in the next Go.
    if (found != _pendings.end() && found->second.get() == this) {
        std::shared_ptr<ShakeUtil> keep = std::move(found->second);
        _pendings.erase(found);
    }
}
