/*
 * Runs particle effects by feeding a stage fixed frames of 1/60 s and counting the live particles.
 * The node gets its time from the stage, so it must be added there before it emits anything.
 */
#include "engine/ParticleNode.h"

#include <gtest/gtest.h>

#include "engine/Random.h"
#include "engine/Stage.h"

namespace engine {
namespace {

TEST(ParticleNodeTest, EmitsAtItsRateUpToItsMaximumAndPlaysOutWhenStopped) {
    auto stage = std::make_shared<Stage>(720, 1280);
    ParticleEffect effect;
    effect.emissionRate = 60;
    effect.maxParticles = 20;
    effect.lifetime = 1;
    // A fixed seed makes the random part of the particles the same in every run.
    Random::Seed(3);
    auto node = std::make_shared<ParticleNode>(std::make_shared<const ParticleEffect>(effect));
    stage->AddChild(node);
    for (int i = 0; i < 10; ++i)
        stage->RunUpdateHandlers(1.0f / 60);
    // 60 per second over 10/60 s is ten particles; the margin of one absorbs rounding in the
    // summed frame times.
    EXPECT_NEAR(static_cast<double>(node->GetParticleCount()), 10, 1);
    for (int i = 0; i < 30; ++i)
        stage->RunUpdateHandlers(1.0f / 60);
    // Forty frames would emit 40, but the maximum holds at 20. None has expired yet, as 40/60 s is
    // less than the lifetime of 1 s.
    EXPECT_EQ(node->GetParticleCount(), 20u);
    node->StopEmitting();
    // 61 frames are just over one lifetime, so even the youngest particle is gone.
    for (int i = 0; i < 61; ++i)
        stage->RunUpdateHandlers(1.0f / 60);
    EXPECT_EQ(node->GetParticleCount(), 0u);
}

TEST(ParticleNodeTest, AnEffectWithADurationStopsByItselfAndAMissingEffectDoesNothing) {
    auto stage = std::make_shared<Stage>(720, 1280);
    ParticleEffect effect;
    effect.duration = 0.5f;
    effect.emissionRate = 100;
    auto node = std::make_shared<ParticleNode>(std::make_shared<const ParticleEffect>(effect));
    stage->AddChild(node);
    // 40 frames make about 0.67 s, past the duration of 0.5 s.
    for (int i = 0; i < 40; ++i)
        stage->RunUpdateHandlers(1.0f / 60);
    EXPECT_FALSE(node->IsEmitting());

    auto none = std::make_shared<ParticleNode>(nullptr);
    stage->AddChild(none);
    stage->RunUpdateHandlers(1.0f / 60);
    EXPECT_EQ(none->GetParticleCount(), 0u);
}

}  // namespace
}  // namespace engine
