/*
 * Times the engine at three scales: tweens alone, a whole headless frame of a busy scene, and
 * everything from start-up to the first frame. The frame benchmarks build an Application first,
 * then register the test atlas, then create the nodes that name its pictures. They tear down in
 * reverse, nodes before atlas, because atlases and fonts are registered through static calls and
 * not held by the local Application.
 */
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/Application.h"
#include "engine/AtlasManager.h"
#include "engine/Label.h"
#include "engine/NineSliceSprite.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "engine/TestAssets.h"

namespace {

using namespace engine;

// Per-frame cost of advancing the tweens of N nodes (each with a looping move and fade).
void BM_TweenedNodes(benchmark::State& state) {
    auto stage = std::make_shared<Stage>(720, 1280);
    for (int i = 0; i < state.range(0); ++i) {
        auto node = std::make_shared<Node>();
        stage->AddChild(node);
        node->RunTween(Tween::To(TweenProperty::X, 100, 1.0f, Easing::SineInOut)
                           .Repeat(Tween::Forever, LoopMode::Yoyo));
        // One cycle lasts 0.7 + 0.3 = 1 second and ends at alpha 1, so each repeat fades out again
        // from there.
        node->RunTween(Tween::To(TweenProperty::Alpha, 0, 0.7f, Easing::QuadOut)
                           .Then(TweenProperty::Alpha, 1, 0.3f)
                           .Repeat(Tween::Forever));
    }
    for (auto _ : state)
        stage->RunTweens(1.0f / 60);
    // Counts nodes, not tweens: with 1000 nodes, one iteration is 1000 items although 2000 tweens
    // advance.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TweenedNodes)->Arg(1000)->Unit(benchmark::kMicrosecond);

// One whole headless frame of a 720 x 1280 scene: N tweened sprites, N / 4 labels, a
// nine-slice panel, updated and drawn by the software renderer.
void BM_HeadlessFrame(benchmark::State& state) {
    ApplicationSettings settings;
    settings.headless = true;
    settings.drawEveryFrame = true;
    settings.width = 720;
    settings.height = 1280;
    settings.seed = 1;
    Application application(settings);
    AtlasManager::Add("Test", test::MakeTestAtlas());
    BitmapFont::Add("Box", test::MakeBoxFont());
    Stage& stage = application.GetStage();
    auto panel = std::make_shared<NineSliceSprite>("panel", Insets{8, 8, 8, 8}, 680, 1240);
    stage.AddChild(panel);
    const int sprites = static_cast<int>(state.range(0));
    for (int i = 0; i < sprites; ++i) {
        auto sprite = std::make_shared<Sprite>(i % 2 ? "disc" : "arrow");
        // The ranges are half the panel's 680 x 1240 each way, so positions spread over an area of
        // the panel's size.
        sprite->SetPosition(Random::Range(-340, 340), Random::Range(-620, 620));
        sprite->SetScale(Random::Range(1, 3));
        sprite->SetColor(Color{Random::Value(), Random::Value(), Random::Value(), 1});
        stage.AddChild(sprite);
        sprite->RunTween(Tween::To(TweenProperty::Rotation, 360, 2).Repeat(Tween::Forever));
    }
    // Integer division: 0, 100 and 1000 sprites give 0, 25 and 250 labels. The run with 0
    // therefore measures the panel alone.
    for (int i = 0; i < sprites / 4; ++i) {
        auto label = std::make_shared<Label>("Box", "Level " + std::to_string(i));
        label->SetPosition(Random::Range(-300, 300), Random::Range(-600, 600));
        stage.AddChild(label);
    }
    for (auto _ : state) {
        // Reset before each frame, so the counts read after the loop belong to the last frame and
        // are not a sum over all iterations.
        application.GetRenderContext().ResetCounters();
        application.RunFrame(Application::HEADLESS_FRAME_TIME);
    }
    state.counters["quads"] = application.GetRenderContext().GetQuadCount();
    state.counters["batches"] = application.GetRenderContext().GetBatchCount();
    stage.RemoveAllChildren();
    AtlasManager::Reset();
    BitmapFont::Reset();
}
BENCHMARK(BM_HeadlessFrame)->Arg(0)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// From nothing to the first drawn frame: SDL, the off-screen renderer, sound, the stage, an
// atlas and a few nodes.
void BM_StartupToFirstFrame(benchmark::State& state) {
    // Set-up and teardown both sit inside the loop: the Application is destroyed at the end of
    // each pass, so its shutdown is timed too.
    for (auto _ : state) {
        ApplicationSettings settings;
        settings.headless = true;
        settings.drawEveryFrame = true;
        settings.width = 720;
        settings.height = 1280;
        Application application(settings);
        AtlasManager::Add("Test", test::MakeTestAtlas());
        auto sprite = std::make_shared<Sprite>("disc");
        application.GetStage().AddChild(sprite);
        application.RunFrame(Application::HEADLESS_FRAME_TIME);
        application.GetStage().RemoveAllChildren();
        AtlasManager::Reset();
    }
}
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
