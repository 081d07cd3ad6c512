#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// A colour with float channels in [0, 1] (values outside are allowed while tweening).
struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    static constexpr Color FromBytes(int red, int green, int blue, int alpha = 255) {
        return {red / 255.0f, green / 255.0f, blue / 255.0f, alpha / 255.0f};
    }
    // "#RRGGBB" or "#RRGGBBAA"; none for anything else.
    static std::optional<Color> FromHex(std::string_view text);
    // "#RRGGBB", channels clamped and rounded half to even.
    std::string ToHex() const;

    static constexpr Color White() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color Black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr bool operator==(const Color&) const = default;
};

Color Lerp(const Color& from, const Color& to, float t);

}  // namespace engine
