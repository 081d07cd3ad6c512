#pragma once

#include <cstdint>

namespace engine {

// The process's one uniform random number source. Headless runs seed it for repeatable play.
class Random {
public:
    static void Seed(uint64_t seed);
    // Uniform in [0, 1).
    static float Value();
    // Uniform in [min, max).
    static float Range(float min, float max);
    // Uniform integer in [min, max], both included.
    static int Int(int min, int max);
};

}  // namespace engine
