#pragma once

#include <climits>

// Counters and points come from stored records that may hold any int: adding to them stops at the
// ends of the int range instead of overflowing.
inline int SaturatingAdd(int a, int b) {
    int sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) {
        return b > 0 ? INT_MAX : INT_MIN;
    }
    return sum;
}
