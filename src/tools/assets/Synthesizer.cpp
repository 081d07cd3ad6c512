/*
 * Mixes oscillator voices into one float buffer. Add computes a voice sample by sample (envelope,
 * gliding frequency, oscillator, low-pass filter) and hands the results to Put, which wraps or
 * drops positions outside the buffer; Echo uses Put the same way. Finish scales the buffer as it
 * stands, so it belongs after the voices, echoes and mixes.
 */
#include "tools/assets/Synthesizer.h"

#include <algorithm>
#include <cmath>

namespace assets {

namespace {
constexpr double PI = 3.14159265358979323846;
// Below this, an envelope edge is heard as a click.
constexpr double MIN_EDGE = 0.002;
}  // namespace

// The buffer has at least one sample, so the modulo in Put and the mean in Finish never divide by
// zero. A seed of 0 becomes 1 because the xorshift generator would stay at zero forever.
Synthesizer::Synthesizer(double lengthSeconds, bool loop, unsigned seed)
    : _samples(static_cast<size_t>(std::max(1.0, std::round(lengthSeconds * SAMPLE_RATE))), 0.f),
      _loop(loop),
      _noiseState(seed ? seed : 1) {}

double Synthesizer::Oscillator(WaveformEnum wave, double phase) {
    // Phase counts in cycles, so only its fractional part matters.
    double p = phase - std::floor(phase);
    switch (wave) {
        case WaveformEnum::Sine:
            return std::sin(2 * PI * p);
        case WaveformEnum::Triangle:
            return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
        case WaveformEnum::Square:
            return p < 0.5 ? 0.8 : -0.8;
        case WaveformEnum::Saw:
            return 2 * p - 1;
        case WaveformEnum::Noise:
            // Noise ignores the phase: each call advances the xorshift state, so the order of the
            // voices affects the noise each one gets.
            _noiseState ^= _noiseState << 13;
            _noiseState ^= _noiseState >> 17;
            _noiseState ^= _noiseState << 5;
            return (_noiseState / 4294967295.0) * 2 - 1;
    }
    return 0;
}

void Synthesizer::Put(long index, float value) {
    long n = static_cast<long>(_samples.size());
    if (_loop) {
        // The remainder keeps the sign of the index: with n = 100, index -30 stays -30 and becomes
        // 70 below.
        index %= n;
        if (index < 0)
            index += n;
    } else if (index < 0 || index >= n) {
        return;
    }
    _samples[index] += value;
}

void Synthesizer::Add(const SynthVoice& v) {
    const double attack = std::max(v.attack, MIN_EDGE);
    const double release = std::max(v.release, MIN_EDGE);
    // The attack is allowed to complete even if the note is shorter than it.
    const double held = std::max(v.duration, attack);
    const double total = held + release;
    const long first = std::lround(v.start * SAMPLE_RATE);
    const long count = std::lround(total * SAMPLE_RATE);
    // The glide is linear in the logarithm, which needs positive frequencies: from 220 to 880 Hz
    // the midpoint is 440.
    const double glide = std::log(v.endFrequency / v.startFrequency);
    // A coefficient of 1 makes the filter output equal its input.
    const double filter = v.lowpass > 0 ? 1 - std::exp(-2 * PI * v.lowpass / SAMPLE_RATE) : 1;
    double phase = 0, filtered = 0;
    for (long i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / SAMPLE_RATE;
        double envelope;
        if (t < attack) {
            envelope = t / attack;
        } else if (t < attack + v.decay && t < held) {
            envelope = 1 - (1 - v.sustain) * (t - attack) / v.decay;
        } else if (t < held) {
            envelope = v.decay > 0 ? v.sustain : 1;
        } else {
            // A note may end during its decay, so the release starts from the level reached there.
            // With attack 0.01, decay 0.1, sustain 0.5 and 0.06 s held, that is 1 - 0.5 * 0.05 /
            // 0.1 = 0.75.
            double level = held < attack + v.decay
                               ? 1 - (1 - v.sustain) * (held - attack) / std::max(v.decay, 1e-9)
                               : (v.decay > 0 ? v.sustain : 1);
            envelope = level * (1 - (t - held) / release);
        }
        // The ratio is capped at 1, so the release stays at the end frequency.
        double frequency = v.startFrequency * std::exp(glide * std::min(1.0, t / held));
        if (v.vibratoDepth > 0) {
            frequency *= 1 + v.vibratoDepth * std::sin(2 * PI * v.vibratoRate * t);
        }
        // Summing the phase step by step keeps the wave continuous while its frequency changes.
        phase += frequency / SAMPLE_RATE;
        double sample = Oscillator(v.wave, phase);
        filtered += filter * (sample - filtered);
        Put(first + i, static_cast<float>(filtered * envelope * v.gain));
    }
}

void Synthesizer::Echo(double delay, double feedback, int times) {
    // The echoes read from a copy, so an echo is not echoed again; with feedback 0.5 they play at
    // 0.5, 0.25, 0.125.
    const std::vector<float> dry = _samples;
    const long step = std::lround(delay * SAMPLE_RATE);
    double gain = 1;
    for (int k = 1; k <= times; ++k) {
        gain *= feedback;
        for (size_t i = 0; i < dry.size(); ++i) {
            Put(static_cast<long>(i) + k * step, static_cast<float>(dry[i] * gain));
        }
    }
}

void Synthesizer::Mix(const std::vector<float>& other, double gain) {
    for (size_t i = 0; i < _samples.size() && i < other.size(); ++i) {
        _samples[i] += static_cast<float>(other[i] * gain);
    }
}

void Synthesizer::Finish(double targetRms, double peakCeiling) {
    double sumSquares = 0, peak = 0;
    for (float s : _samples) {
        sumSquares += double(s) * s;
        peak = std::max(peak, double(std::fabs(s)));
    }
    double rms = std::sqrt(sumSquares / _samples.size());
    if (rms <= 0)
        return;
    // The smaller factor wins: RMS 0.1 and peak 0.8, with targets 0.126 and 0.891, give 1.26 and
    // 1.11, so the peak decides.
    double scale = std::min(targetRms / rms, peakCeiling / peak);
    for (float& s : _samples)
        s = static_cast<float>(s * scale);
    // A fade would leave a dip at the point where the loop joins.
    if (_loop)
        return;
    // The fades cover 132 and 441 samples, or the whole buffer if it is shorter.
    const size_t fadeIn = std::min(_samples.size(), size_t(0.003 * SAMPLE_RATE));
    const size_t fadeOut = std::min(_samples.size(), size_t(0.010 * SAMPLE_RATE));
    for (size_t i = 0; i < fadeIn; ++i)
        _samples[i] *= float(i) / fadeIn;
    for (size_t i = 0; i < fadeOut; ++i)
        _samples[_samples.size() - 1 - i] *= float(i) / fadeOut;
}

}  // namespace assets
