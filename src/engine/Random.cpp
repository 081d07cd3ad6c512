#include "engine/Random.h"

#include <random>

namespace engine {

namespace {
std::mt19937_64& Generator() {
    static std::mt19937_64 generator(std::random_device{}());
    return generator;
}
}  // namespace

void Random::Seed(uint64_t seed) {
    Generator().seed(seed);
}

float Random::Value() {
    // 24 random bits make every float of [0, 1) on the grid equally likely and never 1.
    return static_cast<float>(Generator()() >> 40) / static_cast<float>(1 << 24);
}

float Random::Range(float min, float max) {
    return min + (max - min) * Value();
}

int Random::Int(int min, int max) {
    if (max <= min)
        return min;
    return std::uniform_int_distribution<int>(min, max)(Generator());
}

}  // namespace engine
