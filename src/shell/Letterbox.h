#pragma once

#include <memory>

#include "engine/Sprite.h"
#include "engine/Stage.h"

// The start-up's letterbox rule: a screen taller than 16:9 shows a 16:9 band that fills its
// width, with opaque black bars above and below; a screen of 16:9 or wider is used unchanged.
class Letterbox {
public:
    static constexpr float MAX_ASPECT = 1.7777778f;
    static constexpr float BAR_HEIGHT = 10000.0f;
    static constexpr int BAR_Z = 99999;

    // Applies the rule to the stage's current screen, replacing what an earlier call did.
    void Apply(engine::Stage& stage);

    bool HasBars() const { return _top != nullptr; }
    const std::shared_ptr<engine::Sprite>& GetTopBar() const { return _top; }
    const std::shared_ptr<engine::Sprite>& GetBottomBar() const { return _bottom; }

private:
    void RemoveBars();

    std::shared_ptr<engine::Sprite> _top;
    std::shared_ptr<engine::Sprite> _bottom;
};
