/*
 * Checks tweens by advancing a stage's clock by hand and reading the node's properties between
 * steps. RunTween attaches a tween to a node, and Stage::RunTweens moves it on, but only while
 * that node is on the stage, so the fixture adds its node first. The values follow from exact
 * times, because one step may cross delays, chained parts and loops and must carry the remaining
 * time over. Later tests stop tweens, drop nodes and throw from within callbacks while the tweens
 * are running.
 */
#include "engine/Tween.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Stage.h"

namespace engine {
namespace {

class TweenTest : public ::testing::Test {
protected:
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(720, 1280);
    std::shared_ptr<Node> node = std::make_shared<Node>();

    void SetUp() override { stage->AddChild(node); }
    // Runs the given number of frames of dt seconds each. Several short frames and one long one
    // are different tests, as update callbacks run per frame.
    void Step(float dt, int frames = 1) {
        for (int i = 0; i < frames; ++i)
            stage->RunTweens(dt);
    }
};

TEST_F(TweenTest, PropertyReachesTargetWithEasingAndCompletesOnce) {
    int completed = 0;
    node->RunTween(
        Tween::To(TweenProperty::X, 100, 1.0f, Easing::QuadIn).OnComplete([&] { ++completed; }));
    // Quad-in squares the progress: 0.5 x 0.5 x 100 = 25.
    Step(0.5f);
    EXPECT_FLOAT_EQ(node->GetX(), 25.0f);
    Step(0.5f);
    EXPECT_FLOAT_EQ(node->GetX(), 100.0f);
    EXPECT_EQ(completed, 1);
    // An extra step after the end must not call the completion again.
    Step(1.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(node->GetRunningTweenCount(), 0u);
}

// Each tween starts from the node's current value: halfway, scale 1 to 3 gives 2, and white to a
// green of 0.5 gives 0.75. Rotation is tweened as a plain number, so 0 to 360 passes through 180
// instead of counting as no turn.
TEST_F(TweenTest, EveryPropertyIsTweened) {
    node->RunTween(Tween::To(TweenProperty::Y, -50, 1));
    node->RunTween(Tween::To(TweenProperty::ScaleX, 3, 1));
    node->RunTween(Tween::To(TweenProperty::ScaleY, 0, 1));
    node->RunTween(Tween::To(TweenProperty::Rotation, 360, 1));
    node->RunTween(Tween::To(TweenProperty::Alpha, 0, 1));
    node->RunTween(Tween::ToColor(Color{0, 0.5f, 1, 1}, 1));
    Step(0.5f);
    EXPECT_FLOAT_EQ(node->GetY(), -25);
    EXPECT_FLOAT_EQ(node->GetScaleX(), 2);
    EXPECT_FLOAT_EQ(node->GetScaleY(), 0.5f);
    EXPECT_FLOAT_EQ(node->GetRotation(), 180);
    EXPECT_FLOAT_EQ(node->GetAlpha(), 0.5f);
    EXPECT_EQ(node->GetColor(), (Color{0.5f, 0.75f, 1, 1}));

    auto other = std::make_shared<Node>();
    stage->AddChild(other);
    // Unequal start scales show that Scale moves each axis from its own value: 1 to 0.5 and 2 to 1
    // at half time.
    other->SetScaleY(2);
    other->RunTween(Tween::To(TweenProperty::Scale, 0, 1));
    other->RunTween(Tween::ToPosition({10, 20}, 1));
    Step(0.5f);
    EXPECT_FLOAT_EQ(other->GetScaleX(), 0.5f);
    EXPECT_FLOAT_EQ(other->GetScaleY(), 1.0f);
    EXPECT_EQ(other->GetPosition(), (Vec2{5, 10}));
}

TEST_F(TweenTest, DelayAndChainCarryLeftoverTime) {
    // The delay is set last but comes before the whole chain. The second part starts from 10,
    // where the first one ends, so half of it gives 20.
    node->RunTween(Tween::To(TweenProperty::X, 10, 1).Then(TweenProperty::X, 30, 1).Delay(0.5f));
    Step(0.25f);
    EXPECT_FLOAT_EQ(node->GetX(), 0);
    // 0.25 left of the delay, then 1 s of the first step, then 0.5 s into the second.
    Step(1.75f);
    EXPECT_FLOAT_EQ(node->GetX(), 20);
    Step(0.5f);
    EXPECT_FLOAT_EQ(node->GetX(), 30);
}

// Repeat(3) means three plays in all, 0.9 s. After 0.8 s two are done and 0.2 of 0.3 s of the
// third has passed, which gives 20/3. Dropping the leftover at each loop would leave the value
// behind.
TEST_F(TweenTest, LongFramesDoNotDriftAcrossLoops) {
    int completed = 0;
    node->RunTween(
        Tween::To(TweenProperty::X, 10, 0.3f).Repeat(3).OnComplete([&] { ++completed; }));
    // 0.4 s: one iteration and a third of the next.
    Step(0.4f);
    EXPECT_NEAR(node->GetX(), 10.0f / 3, 1e-4);
    Step(0.4f);
    EXPECT_NEAR(node->GetX(), 20.0f / 3, 1e-4);
    Step(0.1f);
    EXPECT_FLOAT_EQ(node->GetX(), 10);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, RestartAndYoyoLoops) {
    auto restart = std::make_shared<Node>();
    auto yoyo = std::make_shared<Node>();
    stage->AddChild(restart);
    stage->AddChild(yoyo);
    restart->RunTween(Tween::To(TweenProperty::X, 10, 1).Repeat(Tween::Forever, LoopMode::Restart));
    yoyo->RunTween(Tween::To(TweenProperty::X, 10, 1, Easing::QuadIn).Repeat(4, LoopMode::Yoyo));
    // Both are a quarter into their second pass. Restart begins again at 0 and stands at 2.5; yoyo
    // runs back from 10, so 0.75 squared x 10 = 5.625.
    Step(1.25f);
    EXPECT_FLOAT_EQ(restart->GetX(), 2.5f);
    // Backwards the curve is played in reverse time: quad-in at 0.75.
    EXPECT_FLOAT_EQ(yoyo->GetX(), 5.625f);
    // At 2.25 s the yoyo is in its third pass, forwards again: 0.25 squared x 10 = 0.625.
    Step(1.0f);
    EXPECT_FLOAT_EQ(yoyo->GetX(), 0.625f);
    Step(10.0f);
    EXPECT_FLOAT_EQ(yoyo->GetX(), 0.0f);  // an even count ends where it started
    EXPECT_EQ(yoyo->GetRunningTweenCount(), 0u);
    // The endless tween is still running after the same long step that finished the other.
    EXPECT_EQ(restart->GetRunningTweenCount(), 1u);
}

TEST_F(TweenTest, YoyoChainPlaysItsStepsBackwards) {
    // The shake of a grade icon: -15, then +15 back and forth, then 0.
    node->RunTween(Tween::To(TweenProperty::Rotation, -15, 0.1f)
                       .Then(TweenProperty::Rotation, 15, 0.2f)
                       .Repeat(2, LoopMode::Yoyo));
    // One pass lasts 0.3 s and ends at 15. The way back takes the 0.2 s part first, from 15 to
    // -15, and then the 0.1 s part to 0.
    Step(0.3f);
    EXPECT_NEAR(node->GetRotation(), 15, 1e-4);
    Step(0.2f);
    EXPECT_NEAR(node->GetRotation(), -15, 1e-4);
    Step(0.1f);
    EXPECT_NEAR(node->GetRotation(), 0, 1e-4);
}

// The single step covers everything at once, so the order cannot come from separate frames. Both
// tweens last 0.2 s, and the one started first completes first.
TEST_F(TweenTest, ActionsAndCompletionsRunInOrder) {
    std::vector<std::string> log;
    node->RunTween(Tween::Wait(0.1f)
                       .ThenCall([&] { log.push_back("a"); })
                       .ThenWait(0.1f)
                       .ThenCall([&] { log.push_back("b"); })
                       .OnComplete([&] { log.push_back("done1"); }));
    node->Wait(0.2f, [&] { log.push_back("done2"); });
    Step(1.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "done1", "done2"}));
}

// The callback receives the progress from 0 to 1, not the alpha, which runs from 1 down to 0 here.
TEST_F(TweenTest, UpdateCallbackSeesProgress) {
    std::vector<float> progress;
    node->RunTween(
        Tween::To(TweenProperty::Alpha, 0, 1).OnUpdate([&](float p) { progress.push_back(p); }));
    Step(0.25f, 4);
    ASSERT_EQ(progress.size(), 4u);
    EXPECT_FLOAT_EQ(progress[0], 0.25f);
    EXPECT_FLOAT_EQ(progress[3], 1.0f);
}

TEST_F(TweenTest, StopAllStopsWithoutCompletingEvenFromACallback) {
    int completed = 0;
    node->RunTween(Tween::To(TweenProperty::X, 10, 1).OnComplete([&] { ++completed; }));
    // This tween stands between the other two, so stopping happens while the stage is in the
    // middle of the node's tweens: one has had its turn in this frame, one has not.
    node->RunTween(Tween::Wait(0.5f).OnComplete([&] { node->StopAllTweens(); }));
    node->RunTween(Tween::To(TweenProperty::Y, 10, 1).OnComplete([&] { ++completed; }));
    Step(0.5f);
    // Whatever value the stop left behind is noted, since the test is about it no longer changing.
    float x = node->GetX();
    Step(1.0f);
    EXPECT_EQ(completed, 0);
    EXPECT_FLOAT_EQ(node->GetX(), x);
    EXPECT_EQ(node->GetRunningTweenCount(), 0u);
}

// The other tween of the same node runs on to 10, and the handle can still be asked after its
// tween has stopped.
TEST_F(TweenTest, HandleStopsOneTween) {
    TweenHandle handle = node->RunTween(Tween::To(TweenProperty::X, 10, 1));
    node->RunTween(Tween::To(TweenProperty::Y, 10, 1));
    EXPECT_TRUE(handle.IsRunning());
    handle.Stop();
    Step(1);
    EXPECT_FLOAT_EQ(node->GetX(), 0);
    EXPECT_FLOAT_EQ(node->GetY(), 10);
    EXPECT_FALSE(handle.IsRunning());
}

TEST_F(TweenTest, ForeverLoopOfZeroDurationDoesNotSpin) {
    int calls = 0;
    node->RunTween(Tween::Wait(0).ThenCall([&] { ++calls; }).Repeat(Tween::Forever));
    Step(1.0f, 3);
    // Every pass takes no time, so leftover time would never be used up by looping. The bounds
    // allow one to two calls per frame and mainly demand that Step returns.
    EXPECT_LE(calls, 6);
    EXPECT_GE(calls, 3);
}

TEST_F(TweenTest, TweensPauseOffStageAndDieWithTheirNode) {
    int completed = 0;
    node->RunTween(Tween::To(TweenProperty::X, 10, 1).OnComplete([&] { ++completed; }));
    Step(0.5f);
    // The second spent off the stage does not count. X stays at 5, and after the node returns, the
    // remaining 0.5 s completes the tween.
    node->RemoveFromParent();
    Step(1.0f);
    EXPECT_FLOAT_EQ(node->GetX(), 5);
    stage->AddChild(node);
    Step(0.5f);
    EXPECT_EQ(completed, 1);

    node->RunTween(Tween::Wait(1).OnComplete([&] { ++completed; }));
    node->RemoveFromParent();
    // With the stage's hold already given up, this drops the last reference, and the waiting tween
    // goes with the node.
    node.reset();
    Step(2.0f);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, CompletionMayDestroyItsOwnNode) {
    std::weak_ptr<Node> weak = node;
    int after = 0;
    node->RunTween(Tween::Wait(0.1f).OnComplete([&] {
        // Both holders of the node let go inside its own tween's callback, so the node must last
        // until that callback has returned.
        node->RemoveFromParent();
        node.reset();
    }));
    // Due in the same frame as the first, so it would be called if the remaining tweens were not
    // checked again after a callback.
    node->RunTween(Tween::Wait(0.1f).OnComplete([&] { ++after; }));
    Step(0.2f);
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(after, 0);  // the node left the stage: its other tweens never call back
}

TEST_F(TweenTest, AThrowingCallbackIsContainedAndTheTweenStillEnds) {
    int next = 0;
    // The exception must not leave RunTweens, nor keep the tween alive to throw again in the next
    // frame. The wait that follows is due in the same frame and still has to run.
    node->RunTween(Tween::Wait(0.1f).OnComplete([] { throw std::runtime_error("dict null"); }));
    node->Wait(0.1f, [&] { ++next; });
    Step(0.2f);
    EXPECT_EQ(next, 1);
    EXPECT_EQ(node->GetRunningTweenCount(), 0u);
}

}  // namespace
}  // namespace engine
