/*
 * Checks the easing curves as plain functions from a time in 0..1 to a progress value. A shared
 * table is swept for what the curves have in common at both ends and in the middle, a second table
 * pins single points to worked numbers, and a last test ties In curves to their Out partners by
 * symmetry. The tables carry a name beside each function, because a failure inside a loop would
 * otherwise not tell which curve it came from.
 */
#include "engine/Easing.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

struct Curve {
    const char* name;
    EasingFunction f;
};

const Curve kCurves[] = {
    {"Linear", Easing::Linear},
    {"QuadIn", Easing::QuadIn},
    {"QuadOut", Easing::QuadOut},
    {"QuadInOut", Easing::QuadInOut},
    {"CubicIn", Easing::CubicIn},
    {"CubicOut", Easing::CubicOut},
    {"CubicInOut", Easing::CubicInOut},
    {"SineIn", Easing::SineIn},
    {"SineOut", Easing::SineOut},
    {"SineInOut", Easing::SineInOut},
    {"ExpoIn", Easing::ExpoIn},
    {"ExpoOut", Easing::ExpoOut},
    {"ExpoInOut", Easing::ExpoInOut},
    {"CircIn", Easing::CircIn},
    {"CircOut", Easing::CircOut},
    {"CircInOut", Easing::CircInOut},
    {"ElasticIn", Easing::ElasticIn},
    {"ElasticOut", Easing::ElasticOut},
    {"ElasticInOut", Easing::ElasticInOut},
    {"BounceIn", Easing::BounceIn},
    {"BounceOut", Easing::BounceOut},
    {"BounceInOut", Easing::BounceInOut},
};

TEST(EasingTest, EveryCurveStartsAtZeroEndsAtOneAndIsContinuousAtTheMiddle) {
    for (const Curve& curve : kCurves) {
        SCOPED_TRACE(curve.name);
        // The tolerance leaves room for an exponential curve: 2^(10(t-1)) at t = 0 is 2^-10, about
        // 0.00098, which still passes as zero.
        EXPECT_NEAR(curve.f(0.0f), 0.0f, 1e-3f);
        EXPECT_NEAR(curve.f(1.0f), 1.0f, 1e-3f);
        // In-out curves are glued at 0.5; a jump there is a fault.
        EXPECT_NEAR(curve.f(0.499999f), curve.f(0.500001f), 0.01f);
    }
}

TEST(EasingTest, KnownValues) {
    struct Case {
        const char* name;
        EasingFunction f;
        float t;
        float expected;
    };
    // The numbers can be worked by hand. ExpoIn at 0.5 is 2^-5 = 0.03125. BounceOut at 0.5 is
    // 7.5625 * (0.5 - 1.5/2.75)^2 + 0.75 = 0.765625, and BounceIn at 0.5 is 1 minus that. 1/2.75
    // is where the first bounce touches 1.
    const Case cases[] = {
        {"QuadIn", Easing::QuadIn, 0.5f, 0.25f},
        {"QuadOut", Easing::QuadOut, 0.5f, 0.75f},
        {"QuadInOut", Easing::QuadInOut, 0.25f, 0.125f},
        {"CubicIn", Easing::CubicIn, 0.5f, 0.125f},
        {"CubicOut", Easing::CubicOut, 0.5f, 0.875f},
        {"SineIn", Easing::SineIn, 0.5f, 0.29289f},
        {"SineOut", Easing::SineOut, 0.5f, 0.70711f},
        {"SineInOut", Easing::SineInOut, 0.5f, 0.5f},
        {"ExpoIn", Easing::ExpoIn, 0.5f, 0.03125f},
        {"ExpoOut", Easing::ExpoOut, 0.5f, 0.96875f},
        {"ExpoInOut", Easing::ExpoInOut, 0.25f, 0.015625f},
        {"CircIn", Easing::CircIn, 0.5f, 0.13397f},
        {"CircOut", Easing::CircOut, 0.5f, 0.86603f},
        {"BounceOut", Easing::BounceOut, 0.5f, 0.765625f},
        {"BounceOut", Easing::BounceOut, 1.0f / 2.75f, 1.0f},
        {"BounceIn", Easing::BounceIn, 0.5f, 0.234375f},
        // The elastic curve overshoots: it passes 1 early and settles.
        {"ElasticOut", Easing::ElasticOut, 0.15f, 1.35355f},
        {"ElasticOut", Easing::ElasticOut, 0.3f, 0.875f},
        {"ElasticIn", Easing::ElasticIn, 0.7f, 0.125f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.t));
        // The irrational results are written with five decimals, so the tolerance must stay wider
        // than that rounding.
        EXPECT_NEAR(c.f(c.t), c.expected, 1e-4f);
    }
}

TEST(EasingTest, OutCurvesMirrorInCurves) {
    const std::pair<EasingFunction, EasingFunction> pairs[] = {
        {Easing::QuadIn, Easing::QuadOut},     {Easing::CubicIn, Easing::CubicOut},
        {Easing::SineIn, Easing::SineOut},     {Easing::ExpoIn, Easing::ExpoOut},
        {Easing::CircIn, Easing::CircOut},     {Easing::ElasticIn, Easing::ElasticOut},
        {Easing::BounceIn, Easing::BounceOut},
    };
    for (auto [in, out] : pairs) {
        for (float t : {0.1f, 0.33f, 0.5f, 0.77f, 0.9f}) {
            // An Out curve is its In curve turned by half a turn. For the quadratic pair at t =
            // 0.1: in(0.9) = 0.81, so out(0.1) must be 0.19.
            EXPECT_NEAR(out(t), 1.0f - in(1.0f - t), 1e-4f);
        }
    }
}

}  // namespace
}  // namespace engine
