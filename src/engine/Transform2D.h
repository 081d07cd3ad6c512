#pragma once

#include "engine/Geometry.h"

namespace engine {

// An affine map p' = (a*x + c*y + tx, b*x + d*y + ty).
struct Transform2D {
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f, tx = 0.0f, ty = 0.0f;

    static Transform2D Translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static Transform2D Scaling(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Node transform: translate, then rotate clockwise by degrees (y up), then scale.
    static Transform2D Compose(Vec2 position, float rotationDegrees, float scaleX, float scaleY);

    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Transform2D operator*(const Transform2D& o) const;  // this after o
    Transform2D Inverse() const;
};

}  // namespace engine
