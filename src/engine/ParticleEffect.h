#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/BlendMode.h"
#include "engine/Color.h"
#include "engine/Geometry.h"

namespace engine {

// The parameters of a particle effect, read from a JSON resource such as
// "Particles/TeleportParticles". Every key is optional:
//   {"element": "PlainWhite", "blend": "additive" | "normal",
//    "maxParticles": 50, "emissionRate": 30 (per second), "duration": -1 (seconds, -1 for ever),
//    "lifetime": 1, "lifetimeVariance": 0,            (seconds)
//    "speed": 50, "speedVariance": 0,                 (design units per second)
//    "angle": 90, "angleVariance": 180,               (degrees, 0 along +x, 90 up)
//    "gravity": [0, 0],                                (design units per second squared)
//    "startSize": 16, "startSizeVariance": 0, "endSize": 16,
//    "startSpin": 0, "endSpin": 0,                     (degrees)
//    "startColor": [1, 1, 1, 1], "endColor": [1, 1, 1, 0],
//    "emitterSize": [0, 0],                            (particles start anywhere in it)
//    "positionType": "relative" | "free"}             (free particles stay where they were
//                                                      emitted when the emitter moves)
struct ParticleEffect {
    std::string element = "PlainWhite";
    BlendMode blend = BlendMode::Additive;
    int maxParticles = 50;
    float emissionRate = 30;
    float duration = -1;
    float lifetime = 1;
    float lifetimeVariance = 0;
    float speed = 50;
    float speedVariance = 0;
    float angle = 90;
    float angleVariance = 180;
    Vec2 gravity;
    float startSize = 16;
    float startSizeVariance = 0;
    float endSize = 16;
    float startSpin = 0;
    float endSpin = 0;
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 0};
    Vec2 emitterSize;
    bool freePositions = false;

    // Parses the JSON text; throws std::runtime_error naming the faulty key.
    static ParticleEffect Parse(const std::string& json);
    // The effect of a resource path; none (logged) when missing or malformed.
    static std::shared_ptr<const ParticleEffect> Load(const std::string& resourcePath);
};

}  // namespace engine
