#pragma once

#include <string>

#include "engine/Color.h"

class ColorExtensionMethods {
public:
    // "#RRGGBB": each channel clamped to [0, 1], times 255, rounded half to even; no alpha.
    static std::string ToHex(const engine::Color& color);
};
