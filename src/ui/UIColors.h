#pragma once

#include "engine/Color.h"

// The fixed text colours of the widgets; theme colours come from the current world's theme.
struct UIColors {
    static constexpr engine::Color MESSAGE_BOX_TEXT_COLOR{0.0f, 0.588f, 0.722f, 1.0f};
    static constexpr engine::Color LIGHT_TEXT_COLOR{0.227f, 0.729f, 0.804f, 1.0f};
};
