/*
 * Turns the JSON text of an effect into a ParticleEffect. Parse begins with a default-constructed
 * effect and replaces the fields whose keys are present, so the default values live in the struct
 * alone. Small readers check the shape of a value before converting it and throw with the key's
 * name. Load turns such exceptions into a log entry and a null pointer, so its callers have to
 * expect null rather than a parse error.
 */
#include "engine/ParticleEffect.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/Log.h"
#include "engine/Resources.h"

namespace engine {

namespace {

// A key that is present but null is not a number, so it throws instead of giving the fallback.
float Number(const nlohmann::json& root, const char* key, float fallback) {
    if (!root.contains(key))
        return fallback;
    if (!root[key].is_number())
        throw std::runtime_error(std::string(key) + " must be a number");
    return root[key].get<float>();
}

Vec2 Pair(const nlohmann::json& root, const char* key, Vec2 fallback) {
    if (!root.contains(key))
        return fallback;
    const auto& v = root[key];
    // The size is tested before the elements are touched, because indexing a const JSON array does
    // no bounds check.
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) {
        throw std::runtime_error(std::string(key) + " must be [x, y]");
    }
    return {v[0].get<float>(), v[1].get<float>()};
}

Color ColorOf(const nlohmann::json& root, const char* key, Color fallback) {
    if (!root.contains(key))
        return fallback;
    const auto& v = root[key];
    if (!v.is_array() || v.size() != 4) {
        throw std::runtime_error(std::string(key) + " must be [r, g, b, a]");
    }
    for (const auto& c : v) {
        if (!c.is_number())
            throw std::runtime_error(std::string(key) + " must hold numbers");
    }
    return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v[3].get<float>()};
}

}  // namespace

// Unknown keys are ignored. The first faulty value ends the parse, so no half-filled effect gets
// out.
ParticleEffect ParticleEffect::Parse(const std::string& json) {
    nlohmann::json root = nlohmann::json::parse(json);
    if (!root.is_object())
        throw std::runtime_error("the effect is not an object");
    ParticleEffect e;
    if (root.contains("element"))
        e.element = root["element"].get<std::string>();
    if (root.contains("blend")) {
        std::string blend = root["blend"].get<std::string>();
        if (blend != "additive" && blend != "normal") {
            throw std::runtime_error("blend must be \"additive\" or \"normal\"");
        }
        e.blend = blend == "additive" ? BlendMode::Additive : BlendMode::Normal;
    }
    // The number is read as a float and cut towards zero before the range test: 50.9 becomes 50,
    // and 10000.5 becomes 10000 and passes.
    e.maxParticles = static_cast<int>(Number(root, "maxParticles", e.maxParticles));
    if (e.maxParticles < 0 || e.maxParticles > 10000) {
        throw std::runtime_error("maxParticles must lie in 0..10000");
    }
    e.emissionRate = Number(root, "emissionRate", e.emissionRate);
    e.duration = Number(root, "duration", e.duration);
    e.lifetime = Number(root, "lifetime", e.lifetime);
    e.lifetimeVariance = Number(root, "lifetimeVariance", e.lifetimeVariance);
    e.speed = Number(root, "speed", e.speed);
    e.speedVariance = Number(root, "speedVariance", e.speedVariance);
    e.angle = Number(root, "angle", e.angle);
    e.angleVariance = Number(root, "angleVariance", e.angleVariance);
    e.gravity = Pair(root, "gravity", e.gravity);
    e.startSize = Number(root, "startSize", e.startSize);
    e.startSizeVariance = Number(root, "startSizeVariance", e.startSizeVariance);
    e.endSize = Number(root, "endSize", e.endSize);
    e.startSpin = Number(root, "startSpin", e.startSpin);
    e.endSpin = Number(root, "endSpin", e.endSpin);
    e.startColor = ColorOf(root, "startColor", e.startColor);
    e.endColor = ColorOf(root, "endColor", e.endColor);
    e.emitterSize = Pair(root, "emitterSize", e.emitterSize);
    if (root.contains("positionType")) {
        std::string type = root["positionType"].get<std::string>();
        if (type != "free" && type != "relative") {
            throw std::runtime_error("positionType must be \"free\" or \"relative\"");
        }
        // Only the two accepted words get this far, so anything but "free" here is "relative".
        e.freePositions = type == "free";
    }
    return e;
}

std::shared_ptr<const ParticleEffect> ParticleEffect::Load(const std::string& resourcePath) {
    auto text = Resources::LoadText(resourcePath);
    if (!text) {
        Log::Error("Particle effect not found: " + resourcePath);
        return nullptr;
    }
    // std::exception is caught rather than std::runtime_error because the JSON library's parse and
    // type errors, such as a number given for "element", are not runtime errors.
    try {
        return std::make_shared<const ParticleEffect>(Parse(*text));
    } catch (const std::exception& e) {
        Log::Error("Particle effect " + resourcePath + " is malformed: " + e.what());
        return nullptr;
    }
}

}  // namespace engine
