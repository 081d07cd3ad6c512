#pragma once

#include "engine/Color.h"

// The text colours of the current world's theme, for widgets built before any world is current
// (tests, tools) a plain white text on a black shade.
class ThemeColors {
public:
    static engine::Color Text();
    static engine::Color TextAlternative();
};
