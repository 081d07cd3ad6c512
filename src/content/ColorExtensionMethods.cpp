#include "content/ColorExtensionMethods.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

std::string ColorExtensionMethods::ToHex(const engine::Color& color) {
    auto channel = [](float value) {
        // nearbyint rounds half to even in the default rounding mode.
        return static_cast<int>(std::nearbyint(std::clamp(value, 0.0f, 1.0f) * 255.0f));
    };
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", channel(color.r), channel(color.g),
                  channel(color.b));
    return text;
}
