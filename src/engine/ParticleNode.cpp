/*
 * Simulates the particles of one shared, read-only effect and draws each as a textured quad. Going
 * on stage schedules Step for every frame; Step ages and moves the living particles, drops the
 * expired ones and then calls Emit for new ones. Draw derives size, spin and colour from a
 * particle's age, so these are not stored per particle.
 */
#include "engine/ParticleNode.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/RenderContext.h"
#include "engine/Stage.h"

namespace engine {

// A null effect gives a node that neither emits nor draws. With an effect but no atlas element the
// simulation still runs and only Draw does nothing.
ParticleNode::ParticleNode(std::shared_ptr<const ParticleEffect> effect)
    : _effect(std::move(effect)) {
    if (!_effect) {
        _emitting = false;
        return;
    }
    _element = AtlasManager::FindElement(_effect->element);
    if (!_element)
        Log::Warning("Atlas element not found: " + _effect->element);
}

void ParticleNode::OnAddedToStage() {
    _update = ScheduleUpdate([this](float dt) { Step(dt); });
}

void ParticleNode::Emit() {
    const ParticleEffect& e = *_effect;
    Particle p;
    // The offset is centred on the node's origin: an emitter width of 100 spreads x from -50 to
    // 50.
    p.position = {Random::Range(-0.5f, 0.5f) * e.emitterSize.x,
                  Random::Range(-0.5f, 0.5f) * e.emitterSize.y};
    if (e.freePositions && IsOnStage())
        p.position = LocalToStage(p.position);
    float angle =
        (e.angle + Random::Range(-1, 1) * e.angleVariance) * std::numbers::pi_v<float> / 180.0f;
    float speed = e.speed + Random::Range(-1, 1) * e.speedVariance;
    p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
    // The floor keeps lifetime above zero, since Draw divides by it.
    p.lifetime = std::max(0.01f, e.lifetime + Random::Range(-1, 1) * e.lifetimeVariance);
    p.startSize = std::max(0.0f, e.startSize + Random::Range(-1, 1) * e.startSizeVariance);
    _particles.push_back(p);
}

void ParticleNode::Step(float dt) {
    if (!_effect)
        return;
    const ParticleEffect& e = *_effect;
    for (Particle& p : _particles) {
        p.age += dt;
        p.velocity = p.velocity + e.gravity * dt;
        p.position = p.position + p.velocity * dt;
    }
    // Expired particles go before new ones are emitted, so their places count as free in the same
    // frame, and those left have an age below their lifetime.
    std::erase_if(_particles, [](const Particle& p) { return p.age >= p.lifetime; });
    if (!_emitting)
        return;
    _elapsed += dt;
    if (e.duration >= 0 && _elapsed >= e.duration) {
        _emitting = false;
        return;
    }
    // Fractions of a particle carry over between frames: at 30 per second and 1/60 s a frame adds
    // 0.5, so every second frame emits one. The debt is also paid when the effect is full, which
    // prevents a burst once places come free.
    _emitDebt += e.emissionRate * dt;
    while (_emitDebt >= 1.0f) {
        _emitDebt -= 1.0f;
        if (static_cast<int>(_particles.size()) < e.maxParticles)
            Emit();
    }
}

void ParticleNode::Draw(RenderContext& context, const Transform2D& pixelTransform, float alpha) {
    if (!_element || _particles.empty())
        return;
    const ParticleEffect& e = *_effect;
    const AtlasElement& element = *_element.element;
    // Free particles hold stage coordinates, so the stage's transform maps them and the node's own
    // movement leaves them in place.
    Transform2D toPixels =
        e.freePositions && GetStage() ? GetStage()->GetPixelTransform() : pixelTransform;
    Texture& texture = *_element.atlas->GetTexture();
    for (const Particle& p : _particles) {
        float t = p.age / p.lifetime;
        float size = p.startSize + (e.endSize - p.startSize) * t;
        float spin = e.startSpin + (e.endSpin - e.startSpin) * t;
        Color color = Lerp(e.startColor, e.endColor, t) * GetColor();
        color.a *= alpha;
        // The quad is a unit square around the particle, so scaling it by size gives the edge
        // length directly.
        Transform2D local = toPixels * Transform2D::Compose(p.position, spin, size, size);
        Vec2 corners[4] = {local.Apply({-0.5f, 0.5f}), local.Apply({0.5f, 0.5f}),
                           local.Apply({0.5f, -0.5f}), local.Apply({-0.5f, -0.5f})};
        context.DrawQuad(texture, element.frame, corners, color, e.blend);
    }
}

}  // namespace engine
