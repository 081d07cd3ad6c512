/*
 * Turns a JSON recipe into a finished sample buffer. Render checks the keys, works out the length,
 * and feeds one Synthesizer with the free voices and then the notes of each track, which AddTrack
 * converts from beats to seconds. Echo comes after both because it repeats what is already in the
 * buffer, and the levelling comes last because it measures the whole mix. Errors from the helpers,
 * the JSON library and number parsing all pass through Render, which prefixes them with the
 * caller's label.
 */
#include "tools/assets/SoundRecipe.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>

#include "tools/assets/Synthesizer.h"

namespace assets {

namespace {

// A misspelt key would silently change nothing: refuse it.
void CheckKeys(const nlohmann::json& object, std::vector<std::string> known,
               std::initializer_list<const char*> more, const std::string& what) {
    // Checked first, since the key lookup below only makes sense for an object.
    if (!object.is_object())
        throw std::runtime_error(what + " must be an object");
    // `known` is taken by value, so extending it here leaves the shared SOUND_KEYS untouched.
    known.insert(known.end(), more.begin(), more.end());
    for (const auto& [key, value] : object.items()) {
        if (std::find(known.begin(), known.end(), key) == known.end()) {
            throw std::runtime_error("unknown key \"" + key + "\" in " + what);
        }
    }
}

// The keys of the sound of a voice or an instrument.
const std::vector<std::string> SOUND_KEYS = {"wave",    "gain",    "attack",  "decay",
                                             "sustain", "release", "lowpass", "vibrato"};

WaveformEnum ParseWave(const std::string& name) {
    if (name == "sine")
        return WaveformEnum::Sine;
    if (name == "triangle")
        return WaveformEnum::Triangle;
    if (name == "square")
        return WaveformEnum::Square;
    if (name == "saw")
        return WaveformEnum::Saw;
    if (name == "noise")
        return WaveformEnum::Noise;
    throw std::runtime_error("unknown wave \"" + name + "\"");
}

// Reads the sound of a voice or an instrument; `base` supplies what `j` leaves out.
SynthVoice ParseSound(const nlohmann::json& j, SynthVoice base) {
    if (j.contains("wave"))
        base.wave = ParseWave(j["wave"]);
    base.gain = j.value("gain", base.gain);
    base.attack = j.value("attack", base.attack);
    base.decay = j.value("decay", base.decay);
    base.sustain = j.value("sustain", base.sustain);
    base.release = j.value("release", base.release);
    base.lowpass = j.value("lowpass", base.lowpass);
    // Vibrato is a pair, [rate in Hz, depth as a fraction of the frequency]; at() throws when
    // either is absent.
    if (j.contains("vibrato")) {
        base.vibratoRate = j["vibrato"].at(0);
        base.vibratoDepth = j["vibrato"].at(1);
    }
    return base;
}

void ParseFrequency(const nlohmann::json& j, SynthVoice& v) {
    // A pair [start, end] makes a glide; a single number holds one frequency throughout.
    if (j.is_array()) {
        v.startFrequency = j.at(0);
        v.endFrequency = j.at(1);
    } else {
        v.startFrequency = v.endFrequency = j.get<double>();
    }
}

// Plays the note text of one track into the synthesizer. `beat` is the running position in beats;
// it moves on by each token's length, so the notes of a chord share one start.
void AddTrack(Synthesizer& synth, const nlohmann::json& track, const nlohmann::json& instruments,
              double secondsPerBeat, double lengthBeats) {
    CheckKeys(track, {}, {"instrument", "notes", "gain", "transpose", "repeat", "start"},
              "a track");
    const std::string name = track.at("instrument");
    if (!instruments.contains(name))
        throw std::runtime_error("unknown instrument \"" + name + "\"");
    const nlohmann::json& instrument = instruments[name];
    CheckKeys(instrument, SOUND_KEYS, {"legato", "bend", "pitch"}, "instrument " + name);
    SynthVoice sound = ParseSound(instrument, SynthVoice{});
    // The track's gain multiplies the instrument's own: 0.5 on an instrument of 0.8 gives 0.4.
    sound.gain *= track.value("gain", 1.0);
    // The share of its written length for which a note is held before its release begins.
    const double held = instrument.value("legato", 0.9);
    const double bend = instrument.value("bend", 0.0);  // semitones over the note
    const int transpose = track.value("transpose", 0);
    const bool repeat = track.value("repeat", false);

    double beat = track.value("start", 0.0);
    // The pattern plays at least once. Repeats go on while the position is short of the end, with
    // a small tolerance so that rounding in the summed beats does not start one repeat too many. A
    // repeat that has started is added whole, even past the end.
    do {
        std::istringstream tokens(track.at("notes").get<std::string>());
        std::string token;
        double patternBeats = 0;
        while (tokens >> token) {
            size_t slash = token.find('/');
            if (slash == std::string::npos)
                throw std::runtime_error("note without length: " + token);
            double beats = std::stod(token.substr(slash + 1));
            std::string pitches = token.substr(0, slash);
            // A rest adds no voice but still advances the beat below.
            if (pitches != "-") {
                std::istringstream chord(pitches);
                std::string pitch;
                while (std::getline(chord, pitch, '+')) {
                    SynthVoice v = sound;
                    v.start = beat * secondsPerBeat;
                    // At tempo 120 a beat is 0.5 s, so "C4/1" with the default legato is held for
                    // 0.45 s and its release follows.
                    v.duration = beats * secondsPerBeat * held;
                    // A hit takes the instrument's "pitch" as it stands: neither transpose nor
                    // bend applies. An instrument without that key throws here.
                    if (pitch == "x") {
                        ParseFrequency(instrument.at("pitch"), v);
                    } else {
                        // Twelve semitones double the frequency, so transpose 12 turns 440 Hz into
                        // 880 Hz.
                        v.startFrequency =
                            SoundRecipe::NoteFrequency(pitch) * std::pow(2.0, transpose / 12.0);
                        // The bend is relative to the transposed pitch, and the voice glides there
                        // over its held time.
                        v.endFrequency = v.startFrequency * std::pow(2.0, bend / 12.0);
                    }
                    synth.Add(v);
                }
            }
            beat += beats;
            patternBeats += beats;
        }
        // A pattern that does not advance would repeat forever, so it ends after one pass.
        if (patternBeats <= 0)
            break;
    } while (repeat && beat < lengthBeats - 1e-9);
}

}  // namespace

// Accepts a capital letter A to G, an optional # or b, then an octave number. Bb3 is worked out as
// 11 - 1 = 10, then 10 - 9 - 12 = -11 semitones from A4, about 233.1 Hz.
double SoundRecipe::NoteFrequency(const std::string& name) {
    static const int semitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') {
        throw std::runtime_error("bad note \"" + name + "\"");
    }
    // Semitones count from C because octave numbers change at C, not at A: B3 lies just below C4.
    int semitone = semitones[name[0] - 'A'];
    size_t i = 1;
    if (name[i] == '#')
        semitone++, i++;
    else if (name[i] == 'b')
        semitone--, i++;
    int octave = std::stoi(name.substr(i));
    int fromA4 = semitone - 9 + (octave - 4) * 12;
    return 440.0 * std::pow(2.0, fromA4 / 12.0);
}

std::vector<float> SoundRecipe::Render(const nlohmann::json& recipe, const std::string& what) {
    try {
        CheckKeys(recipe, {},
                  {"tempo", "bars", "length", "loop", "rms", "seed", "voices", "instruments",
                   "tracks", "echo"},
                  "the recipe");
        const double tempo = recipe.value("tempo", 120.0);
        const double secondsPerBeat = 60.0 / tempo;
        const bool loop = recipe.value("loop", false);
        // "bars" wins over "length" when both are given. Eight bars at tempo 120 last 8 * 4 * 0.5
        // = 16 s. With neither key, at() throws.
        double length = recipe.contains("bars") ? recipe["bars"].get<double>() * 4 * secondsPerBeat
                                                : recipe.at("length").get<double>();
        Synthesizer synth(length, loop, recipe.value("seed", 1u));
        for (const auto& voice : recipe.value("voices", nlohmann::json::array())) {
            CheckKeys(voice, SOUND_KEYS, {"start", "duration", "freq"}, "a voice");
            // Each voice starts from the defaults, so nothing carries over from the voice before.
            SynthVoice v = ParseSound(voice, SynthVoice{});
            v.start = voice.value("start", 0.0);
            v.duration = voice.at("duration");
            ParseFrequency(voice.value("freq", nlohmann::json(440.0)), v);
            synth.Add(v);
        }
        const nlohmann::json instruments = recipe.value("instruments", nlohmann::json::object());
        for (const auto& track : recipe.value("tracks", nlohmann::json::array())) {
            // AddTrack counts in beats, so the length is converted back from seconds.
            AddTrack(synth, track, instruments, secondsPerBeat, length / secondsPerBeat);
        }
        if (recipe.contains("echo")) {
            const auto& e = recipe["echo"];
            // The delay counts in beats only if the recipe states a tempo; the default of 120 does
            // not turn seconds into beats.
            synth.Echo(e.at(0).get<double>() * (recipe.contains("tempo") ? secondsPerBeat : 1.0),
                       e.at(1), e.at(2));
        }
        double rmsDb = recipe.value("rms", -18.0);
        // Decibels become linear amplitudes: -18 dB is about 0.126, and the peak ceiling of -1 dB
        // about 0.891.
        synth.Finish(std::pow(10.0, rmsDb / 20), std::pow(10.0, -1.0 / 20));
        return synth.Samples();
    } catch (const std::exception& e) {
        throw std::runtime_error(what + ": " + e.what());
    }
}

}  // namespace assets
