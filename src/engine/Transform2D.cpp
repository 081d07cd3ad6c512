/*
 * Builds, chains and inverts affine maps, whose columns are the images of the x axis (a, b) and y
 * axis (c, d) and the shift (tx, ty).
 */
#include "engine/Transform2D.h"

#include <cmath>
#include <numbers>

namespace engine {

Transform2D Transform2D::Compose(Vec2 position, float rotationDegrees, float scaleX, float scaleY) {
    // Clockwise on screen with y up is a negative mathematical angle.
    float radians = -rotationDegrees * std::numbers::pi_v<float> / 180.0f;
    float cs = std::cos(radians);
    float sn = std::sin(radians);
    // At 90 degrees and scale 1, (1, 0) goes to (0, -1): right turns to down.
    return {cs * scaleX, sn * scaleX, -sn * scaleY, cs * scaleY, position.x, position.y};
}

Transform2D Transform2D::operator*(const Transform2D& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

Transform2D Transform2D::Inverse() const {
    float det = a * d - b * c;
    // A zero scale on either axis cannot be undone; the result then sends every point to (0, 0).
    if (det == 0.0f)
        return {0, 0, 0, 0, 0, 0};
    float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

}  // namespace engine
