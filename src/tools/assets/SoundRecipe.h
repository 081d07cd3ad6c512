#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace assets {

// Turns a sound recipe (JSON) into samples. A recipe lists free voices timed in seconds
// ("voices") and note tracks timed in beats of its "tempo" ("tracks", each played on one of its
// "instruments"); it lasts "length" seconds or "bars" bars of four beats, loops when "loop" is
// true, may add an "echo" [delay, feedback, times] (delay in beats when
// the recipe has a tempo, else in seconds), and is levelled to "rms" dBFS.
// Notes are written "C4/1" (pitch and beats), "C#4+E4/0.5" (a chord), "-/2" (a rest) and "x/1"
// (a hit of an instrument with a fixed "pitch").
class SoundRecipe {
public:
    // Throws std::runtime_error with `what` and the faulty part of the recipe.
    static std::vector<float> Render(const nlohmann::json& recipe, const std::string& what);

    // The frequency of a note name such as "A4" (440 Hz), "C#5" or "Bb3".
    static double NoteFrequency(const std::string& name);
};

}  // namespace assets
