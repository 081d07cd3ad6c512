/*
 * Computes tween progress with stateless functions that share one signature, so any of them can be
 * stored as an EasingFunction. The In forms start slowly and the Out forms end slowly. The InOut
 * forms squeeze In into the first half and Out into the second, meeting at 0.5.
 */
#include "engine/Easing.h"

#include <cmath>
#include <numbers>

namespace engine::Easing {

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
// Period of the elastic curves, as a fraction of the tween's duration.
constexpr float kElasticPeriod = 0.3f;
}  // namespace

float Linear(float t) {
    return t;
}

float QuadIn(float t) {
    return t * t;
}
float QuadOut(float t) {
    return t * (2 - t);
}
float QuadInOut(float t) {
    return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
}

float CubicIn(float t) {
    return t * t * t;
}
float CubicOut(float t) {
    float u = t - 1;
    return u * u * u + 1;
}
float CubicInOut(float t) {
    if (t < 0.5f)
        return 4 * t * t * t;
    // u runs from -1 to 0 over the second half: t = 0.75 gives u = -0.5 and 0.5 * -0.125 + 1 =
    // 0.9375.
    float u = 2 * t - 2;
    return 0.5f * u * u * u + 1;
}

float SineIn(float t) {
    return 1 - std::cos(t * kPi / 2);
}
float SineOut(float t) {
    return std::sin(t * kPi / 2);
}
float SineInOut(float t) {
    return -0.5f * (std::cos(kPi * t) - 1);
}

float ExpoIn(float t) {
    // The power alone would give 2^-10, about 0.001, at t = 0; the test makes the start exact.
    return t <= 0 ? 0 : std::pow(2.0f, 10 * (t - 1));
}
float ExpoOut(float t) {
    return t >= 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
}
float ExpoInOut(float t) {
    if (t <= 0)
        return 0;
    if (t >= 1)
        return 1;
    if (t < 0.5f)
        return 0.5f * std::pow(2.0f, 20 * t - 10);
    return 1 - 0.5f * std::pow(2.0f, -20 * t + 10);
}

float CircIn(float t) {
    // Needs t of at most 1; beyond it the root's argument is negative and the result NaN.
    return 1 - std::sqrt(1 - t * t);
}
float CircOut(float t) {
    float u = t - 1;
    return std::sqrt(1 - u * u);
}
float CircInOut(float t) {
    if (t < 0.5f)
        return 0.5f * (1 - std::sqrt(1 - 4 * t * t));
    float u = 2 * t - 2;
    return 0.5f * (std::sqrt(1 - u * u) + 1);
}

float ElasticIn(float t) {
    if (t <= 0 || t >= 1)
        return t <= 0 ? 0 : 1;
    // A quarter period, 0.075, shifts the sine so that it is -1 at u = 0, which brings the curve
    // to 1 at t = 1. Values in between can leave [0, 1].
    float s = kElasticPeriod / 4;
    float u = t - 1;
    return -std::pow(2.0f, 10 * u) * std::sin((u - s) * 2 * kPi / kElasticPeriod);
}
float ElasticOut(float t) {
    if (t <= 0 || t >= 1)
        return t <= 0 ? 0 : 1;
    float s = kElasticPeriod / 4;
    return std::pow(2.0f, -10 * t) * std::sin((t - s) * 2 * kPi / kElasticPeriod) + 1;
}
float ElasticInOut(float t) {
    if (t < 0.5f)
        return 0.5f * ElasticIn(2 * t);
    return 0.5f * ElasticOut(2 * t - 1) + 0.5f;
}

// Four parabolas of equal curvature. The first reaches 1 at t = 1 / 2.75, about 0.364; the later
// ones dip to 0.75, 0.9375 and 0.984375 between touches of 1.
float BounceOut(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1 / d)
        return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}
float BounceIn(float t) {
    // BounceOut reversed in both time and value.
    return 1 - BounceOut(1 - t);
}
float BounceInOut(float t) {
    if (t < 0.5f)
        return 0.5f * BounceIn(2 * t);
    return 0.5f * BounceOut(2 * t - 1) + 0.5f;
}

}  // namespace engine::Easing
