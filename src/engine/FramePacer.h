#pragma once

#include <array>
#include <cstdint>

namespace engine {

// The time the main loop runs on. The real one reads SDL's performance counter and sleeps the
// thread; tests give a fake one that only moves when told.
class FrameClock {
public:
    virtual ~FrameClock() = default;
    // Seconds since an arbitrary start.
    virtual double Now() = 0;
    virtual void SleepFor(double seconds) = 0;
};

class SystemFrameClock final : public FrameClock {
public:
    double Now() override;
    void SleepFor(double seconds) override;
};

// Paces a windowed main loop. It trusts vsync only when the renderer reports it and the first
// frames really take about a refresh interval each; otherwise (and whenever the window has no
// focus, where some compositors stop blocking) it sleeps until the next frame is due at the
// display's refresh rate. Frame times are measured, but a long gap (a stall, a hidden window,
// a debugger) counts as one frame of at most MAX_FRAME_TIME, so game time never leaps.
class FramePacer {
public:
    static constexpr float MAX_FRAME_TIME = 0.1f;
    static constexpr double DEFAULT_REFRESH_RATE = 60.0;
    // Frames whose length decides whether vsync is real; the first few are skipped as warm-up.
    static constexpr int WARM_UP_FRAMES = 3;
    static constexpr int PROBE_FRAMES = 20;
    // Trusted vsync that stops blocking for this many frames in a row is given up.
    static constexpr int SHORT_FRAMES_TO_DISTRUST = 30;

    // refreshRate <= 0 means unknown (60 is used).
    FramePacer(FrameClock& clock, double refreshRate, bool vsyncReported);

    // The display changed; refreshRate <= 0 means unknown.
    void SetRefreshRate(double refreshRate);
    void SetFocused(bool focused) { _focused = focused; }
    // Call before each frame: the frame's length in seconds, bounded by MAX_FRAME_TIME.
    float BeginFrame();
    // Call after the frame: probes vsync on presented frames, then sleeps until the next frame
    // is due when limiting. A frame that presented nothing always sleeps (no present waited).
    void EndFrame(bool presented = true);
    // The loop paused (a hidden window): the next frame counts one interval, not the gap.
    void Resume();

    double GetFrameInterval() const { return _interval; }
    bool IsVsyncTrusted() const { return _vsyncTrusted; }
    bool IsProbing() const { return _vsyncTrusted && _probed < PROBE_FRAMES; }
    // True when EndFrame sleeps to the next frame.
    bool IsLimiting() const { return !_vsyncTrusted || !_focused; }

private:
    void Probe(double frameLength);

    FrameClock& _clock;
    double _interval;
    bool _vsyncTrusted;
    bool _focused = true;
    double _frameStart;
    double _nextDue;
    bool _started = false;
    int _warmUp = 0;
    int _probed = 0;
    std::array<double, PROBE_FRAMES> _probeLengths{};
    int _shortFrames = 0;
};

}  // namespace engine
