#include "engine/FramePacer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace engine {
namespace {

// Time moves only when a frame works, presents or sleeps.
class FakeClock final : public FrameClock {
public:
    double now = 1000.0;
    std::vector<double> sleeps;
    double Now() override { return now; }
    void SleepFor(double seconds) override {
        sleeps.push_back(seconds);
        now += seconds;
    }
};

constexpr double k60 = 1.0 / 60;

// A renderer whose present waits for the next refresh (real vsync) or returns at once.
struct Loop {
    FakeClock clock;
    FramePacer pacer;
    double work = 0.002;
    bool presentBlocks = false;
    std::vector<float> frameTimes;

    Loop(double refreshRate, bool vsyncReported) : pacer(clock, refreshRate, vsyncReported) {}

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            frameTimes.push_back(pacer.BeginFrame());
            clock.now += work;
            if (presentBlocks) {
                const double period = pacer.GetFrameInterval();
                clock.now = (std::floor(clock.now / period) + 1) * period;
            }
            pacer.EndFrame();
        }
    }
    // Wall time of the frame starts, measured over the next frames.
    double MeanFramePeriod(int count) {
        const double start = clock.now;
        Frames(count);
        return (clock.now - start) / count;
    }
};

TEST(FramePacerTest, WithoutVsyncItSleepsToTheRefreshRateAndReportsFrameTimes) {
    Loop loop(60, false);
    EXPECT_TRUE(loop.pacer.IsLimiting());
    loop.Frames(5);
    EXPECT_NEAR(loop.MeanFramePeriod(100), k60, 1e-9);
    // Every frame sleeps what the drawing left of its interval.
    ASSERT_FALSE(loop.clock.sleeps.empty());
    EXPECT_NEAR(loop.clock.sleeps.back(), k60 - loop.work, 1e-9);
    for (float dt : loop.frameTimes)
        EXPECT_NEAR(dt, k60, 1e-6);
}

TEST(FramePacerTest, RefreshRateOfTheDisplayElseSixty) {
    FakeClock clock;
    EXPECT_NEAR(FramePacer(clock, 144, false).GetFrameInterval(), 1.0 / 144, 1e-12);
    EXPECT_NEAR(FramePacer(clock, 0, false).GetFrameInterval(), k60, 1e-12);
    FramePacer pacer(clock, 0, false);
    pacer.SetRefreshRate(75);
    EXPECT_NEAR(pacer.GetFrameInterval(), 1.0 / 75, 1e-12);
    pacer.SetRefreshRate(-1);
    EXPECT_NEAR(pacer.GetFrameInterval(), k60, 1e-12);
}

TEST(FramePacerTest, VsyncThatReallyBlocksIsTrustedAndNeverSleptOn) {
    Loop loop(60, true);
    loop.presentBlocks = true;
    loop.Frames(FramePacer::WARM_UP_FRAMES + FramePacer::PROBE_FRAMES + 200);
    EXPECT_TRUE(loop.pacer.IsVsyncTrusted());
    EXPECT_FALSE(loop.pacer.IsLimiting());
    EXPECT_TRUE(loop.clock.sleeps.empty());
    EXPECT_NEAR(loop.MeanFramePeriod(60), k60, 1e-9);
}

TEST(FramePacerTest, VsyncReportedButNotBlockingIsFoundOutByTheFirstFrames) {
    Loop loop(60, true);
    loop.Frames(FramePacer::WARM_UP_FRAMES + FramePacer::PROBE_FRAMES - 1);
    EXPECT_TRUE(loop.pacer.IsProbing());
    EXPECT_TRUE(loop.clock.sleeps.empty());
    loop.Frames(1);
    EXPECT_FALSE(loop.pacer.IsVsyncTrusted());
    EXPECT_TRUE(loop.pacer.IsLimiting());
    EXPECT_NEAR(loop.MeanFramePeriod(60), k60, 1e-9);
}

TEST(FramePacerTest, ASlowFrameAmongTheProbedOnesDoesNotPassForVsync) {
    Loop loop(60, true);
    loop.Frames(FramePacer::WARM_UP_FRAMES + 5);
    loop.work = 0.5;  // a page being built
    loop.Frames(1);
    loop.work = 0.002;
    loop.Frames(FramePacer::PROBE_FRAMES);
    EXPECT_FALSE(loop.pacer.IsVsyncTrusted());
}

TEST(FramePacerTest, TrustedVsyncThatStopsBlockingIsGivenUp) {
    Loop loop(60, true);
    loop.presentBlocks = true;
    loop.Frames(100);
    ASSERT_TRUE(loop.pacer.IsVsyncTrusted());
    // A few quick presents (a compositor hiccup) do not matter...
    loop.presentBlocks = false;
    loop.Frames(FramePacer::SHORT_FRAMES_TO_DISTRUST - 1);
    loop.presentBlocks = true;
    loop.Frames(5);
    EXPECT_TRUE(loop.pacer.IsVsyncTrusted());
    // ...a run of them does.
    loop.presentBlocks = false;
    loop.Frames(FramePacer::SHORT_FRAMES_TO_DISTRUST);
    EXPECT_FALSE(loop.pacer.IsVsyncTrusted());
    EXPECT_NEAR(loop.MeanFramePeriod(60), k60, 1e-9);
}

TEST(FramePacerTest, WithoutFocusItLimitsEvenOnTrustedVsync) {
    Loop loop(60, true);
    loop.presentBlocks = true;
    loop.Frames(100);
    loop.pacer.SetFocused(false);
    // Unfocused windows whose present no longer waits must still not spin.
    loop.presentBlocks = false;
    EXPECT_TRUE(loop.pacer.IsLimiting());
    loop.Frames(2);
    EXPECT_NEAR(loop.MeanFramePeriod(120), k60, 1e-9);
    // Short frames without focus say nothing about vsync.
    EXPECT_TRUE(loop.pacer.IsVsyncTrusted());
    loop.pacer.SetFocused(true);
    loop.presentBlocks = true;
    EXPECT_FALSE(loop.pacer.IsLimiting());
}

TEST(FramePacerTest, FramesThatPresentNothingSleepEvenOnTrustedVsync) {
    Loop loop(60, true);
    loop.presentBlocks = true;
    loop.Frames(100);
    ASSERT_FALSE(loop.pacer.IsLimiting());
    // Nothing new to show: no present waits for the display, so the pacer must.
    auto unpresented = [&](int count) {
        for (int i = 0; i < count; ++i) {
            loop.pacer.BeginFrame();
            loop.clock.now += loop.work;
            loop.pacer.EndFrame(false);
        }
    };
    unpresented(2);
    const double start = loop.clock.now;
    unpresented(120);
    EXPECT_NEAR((loop.clock.now - start) / 120, k60, 1e-9);
    EXPECT_TRUE(loop.pacer.IsVsyncTrusted());
}

TEST(FramePacerTest, SlowFramesRunBackToBackWithoutACatchUpBurst) {
    Loop loop(60, false);
    loop.Frames(10);
    loop.work = 0.05;
    loop.clock.sleeps.clear();
    loop.Frames(10);
    EXPECT_TRUE(loop.clock.sleeps.empty());
    EXPECT_NEAR(loop.frameTimes.back(), 0.05, 1e-6);
    // Back to quick frames: the schedule starts afresh, one interval apart.
    loop.work = 0.002;
    loop.Frames(1);
    EXPECT_NEAR(loop.MeanFramePeriod(30), k60, 1e-9);
}

TEST(FramePacerTest, ALongGapCountsAsOneBoundedFrame) {
    Loop loop(60, false);
    loop.Frames(10);
    // A stall of 5 s (a debugger, a dragged window): game time moves one bounded frame.
    loop.clock.now += 5.0;
    EXPECT_FLOAT_EQ(loop.pacer.BeginFrame(), FramePacer::MAX_FRAME_TIME);
    loop.pacer.EndFrame();
    loop.Frames(1);
    EXPECT_NEAR(loop.frameTimes.back(), k60, 1e-6);

    // After a pause (the window was hidden) the next frame counts one interval.
    loop.clock.now += 600.0;
    loop.pacer.Resume();
    EXPECT_NEAR(loop.pacer.BeginFrame(), k60, 1e-6);
    loop.pacer.EndFrame();

    // Game time is the sum of the frame times it was told: a minute of frames and two
    // gaps make a minute and a frame, not eleven minutes.
    Loop timed(60, false);
    double gameTime = 0;
    for (int i = 0; i < 3600; ++i) {
        if (i == 1000)
            timed.clock.now += 5.0;
        if (i == 2000) {
            timed.clock.now += 600.0;
            timed.pacer.Resume();
        }
        gameTime += timed.pacer.BeginFrame();
        timed.clock.now += timed.work;
        timed.pacer.EndFrame();
    }
    EXPECT_NEAR(gameTime, 60.0 + FramePacer::MAX_FRAME_TIME - k60, 1e-3);
}

}  // namespace
}  // namespace engine
