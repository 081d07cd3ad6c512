#pragma once

#include "engine/Geometry.h"

namespace engine {

// One finger (or the mouse) in stage coordinates.
struct Touch {
    int id = 0;
    Vec2 position;
    Vec2 startPosition;
    Vec2 previousPosition;
};

}  // namespace engine
