#pragma once

#include <string>
#include <vector>

namespace assets {

enum class WaveformEnum { Sine, Triangle, Square, Saw, Noise };

// One note of one oscillator: a waveform whose frequency glides exponentially from
// `startFrequency` to `endFrequency`, shaped by an attack / decay / sustain / release envelope.
struct SynthVoice {
    WaveformEnum wave = WaveformEnum::Sine;
    double start = 0;     // seconds
    double duration = 0;  // seconds the note is held, before its release
    double startFrequency = 440;
    double endFrequency = 440;
    double gain = 1;
    double attack = 0.005;
    double decay = 0.05;
    double sustain = 1;  // level after the decay, 0 to 1
    double release = 0.05;
    double vibratoRate = 0;   // Hz
    double vibratoDepth = 0;  // fraction of the frequency
    double lowpass = 0;       // one-pole cutoff in Hz; 0 leaves the tone as it is
};

// Renders voices into a mono buffer at 44.1 kHz. A looping buffer wraps the tails that run
// past its end back to its start, so that the last sample leads seamlessly into the first.
class Synthesizer {
public:
    static constexpr int SAMPLE_RATE = 44100;

    Synthesizer(double lengthSeconds, bool loop, unsigned seed);

    void Add(const SynthVoice& voice);
    // Adds `times` echoes of everything rendered so far, each `delay` later and `feedback`
    // times as loud as the one before.
    void Echo(double delay, double feedback, int times);
    // Mixes another buffer of the same length in, scaled by `gain`.
    void Mix(const std::vector<float>& other, double gain);

    // Scales the buffer to `targetRms` (linear, full scale 1) unless its peak would pass
    // `peakCeiling`, and fades its ends (not for loops) so it starts and stops without a click.
    void Finish(double targetRms, double peakCeiling);

    const std::vector<float>& Samples() const { return _samples; }

private:
    double Oscillator(WaveformEnum wave, double phase);
    void Put(long index, float value);

    std::vector<float> _samples;
    bool _loop;
    unsigned _noiseState;
};

}  // namespace assets
