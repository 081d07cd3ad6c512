#include "engine/FramePacer.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace engine {

double SystemFrameClock::Now() {
    static const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    return static_cast<double>(SDL_GetPerformanceCounter()) / frequency;
}

void SystemFrameClock::SleepFor(double seconds) {
    if (seconds > 0)
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

namespace {
double IntervalOf(double refreshRate) {
    return 1.0 / (refreshRate > 0 ? refreshRate : FramePacer::DEFAULT_REFRESH_RATE);
}
}  // namespace

FramePacer::FramePacer(FrameClock& clock, double refreshRate, bool vsyncReported)
    : _clock(clock),
      _interval(IntervalOf(refreshRate)),
      _vsyncTrusted(vsyncReported),
      _frameStart(clock.Now()),
      _nextDue(_frameStart) {}

void FramePacer::SetRefreshRate(double refreshRate) {
    _interval = IntervalOf(refreshRate);
}

float FramePacer::BeginFrame() {
    const double now = _clock.Now();
    // The very first frame has no predecessor: it counts one interval.
    const double length = _started ? now - _frameStart : _interval;
    _started = true;
    _frameStart = now;
    return static_cast<float>(std::clamp(length, 0.0, static_cast<double>(MAX_FRAME_TIME)));
}

void FramePacer::Probe(double frameLength) {
    // A blocking present makes a frame last about one interval; one that returns at once
    // makes it as short as the drawing. Half an interval tells them apart.
    const bool shortFrame = frameLength < _interval * 0.5;
    if (_probed < PROBE_FRAMES) {
        if (_warmUp < WARM_UP_FRAMES) {
            ++_warmUp;
            return;
        }
        _probeLengths[_probed] = frameLength;
        if (++_probed == PROBE_FRAMES) {
            // The median: one slow frame (loading a page) must not pass for a waiting present.
            std::nth_element(_probeLengths.begin(), _probeLengths.begin() + PROBE_FRAMES / 2,
                             _probeLengths.end());
            if (_probeLengths[PROBE_FRAMES / 2] < _interval * 0.75)
                _vsyncTrusted = false;
        }
        return;
    }
    _shortFrames = shortFrame ? _shortFrames + 1 : 0;
    if (_shortFrames >= SHORT_FRAMES_TO_DISTRUST)
        _vsyncTrusted = false;
}

void FramePacer::EndFrame(bool presented) {
    const double now = _clock.Now();
    if (_vsyncTrusted && _focused && presented)
        Probe(now - _frameStart);
    if (!IsLimiting() && presented) {
        _nextDue = _frameStart;
        return;
    }
    // The next frame is due one interval after this one was. A frame that began more than an
    // interval late (slow frames, a stall) starts the schedule again, instead of a burst of
    // frames catching up.
    _nextDue += _interval;
    if (_nextDue < _frameStart)
        _nextDue = _frameStart + _interval;
    if (_nextDue > now)
        _clock.SleepFor(_nextDue - now);
}

void FramePacer::Resume() {
    const double now = _clock.Now();
    _frameStart = now - _interval;
    _nextDue = now;
}

}  // namespace engine
