/*
 * Holds a single float, zero unless its creator sets it.
 */
#pragma once

struct FloatEventArgs {
    float Value = 0.0f;
};
