/*
 * Provides plain 2D value types for points and rectangles, whose equality compares floats exactly.
 */
#pragma once

#include <cmath>

namespace engine {

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr bool operator==(const Vec2&) const = default;
    float Length() const { return std::hypot(x, y); }
};

// An axis-aligned rectangle; (x, y) is its minimum corner.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    // Edges are inclusive, so rectangles sharing an edge both contain its points. A negative width
    // or height contains nothing.
    constexpr bool Contains(Vec2 p) const {
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
    // Grows both sides, keeping the centre: x 0, width 10 and dx 3 give x -3, width 16.
    constexpr Rect Grown(float dx, float dy) const {
        return {x - dx, y - dy, width + 2 * dx, height + 2 * dy};
    }
    constexpr bool operator==(const Rect&) const = default;
};

}  // namespace engine
