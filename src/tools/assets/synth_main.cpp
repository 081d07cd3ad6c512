// quoxle-synth: renders a sound recipe into an audio clip.
//   quoxle-synth RECIPE.json OUT.wav|OUT.ogg
#include <fstream>
#include <iostream>

#include <nlohmann/json.hpp>

#include "tools/assets/AudioFileWriter.h"
#include "tools/assets/SoundRecipe.h"

// Parses the recipe and hands the rendered sound straight to the writer. A wrong argument count
// returns 2, a standard exception from any later step returns 1.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: quoxle-synth RECIPE.json OUT.wav|OUT.ogg\n";
        return 2;
    }
    try {
        std::ifstream in(argv[1]);
        if (!in)
            throw std::runtime_error(std::string("cannot read ") + argv[1]);
        // Malformed JSON throws here, so Render only ever gets a recipe that parsed.
        nlohmann::json recipe = nlohmann::json::parse(in);
        assets::AudioFileWriter::Write(argv[2], assets::SoundRecipe::Render(recipe, argv[1]));
    } catch (const std::exception& e) {
        std::cerr << "quoxle-synth: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
