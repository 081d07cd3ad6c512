#pragma once

#include <memory>
#include <vector>

#include "engine/AtlasManager.h"
#include "engine/Node.h"
#include "engine/ParticleEffect.h"

namespace engine {

// Emits and draws the particles of an effect while it is on the stage.
class ParticleNode : public Node {
public:
    explicit ParticleNode(std::shared_ptr<const ParticleEffect> effect);

    // Stops emitting; the living particles play out.
    void StopEmitting() { _emitting = false; }
    bool IsEmitting() const { return _emitting; }
    size_t GetParticleCount() const { return _particles.size(); }
    // Advances the simulation (called every frame while on the stage).
    void Step(float dt);

protected:
    void OnAddedToStage() override;
    void Draw(RenderContext& context, const Transform2D& pixelTransform, float alpha) override;

private:
    struct Particle {
        Vec2 position;  // local, or stage coordinates for free effects
        Vec2 velocity;
        float age = 0;
        float lifetime = 1;
        float startSize = 0;
    };
    void Emit();

    std::shared_ptr<const ParticleEffect> _effect;
    ElementRef _element;
    std::vector<Particle> _particles;
    float _elapsed = 0;
    float _emitDebt = 0;
    bool _emitting = true;
    Subscription _update;
};

}  // namespace engine
