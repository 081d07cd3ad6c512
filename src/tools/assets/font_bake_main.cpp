// quoxle-font-bake: bakes a vector font into the game's bitmap font.
//   quoxle-font-bake --font FILE --size PX --scale S --out BASE
#include <iostream>
#include <string>

#include "tools/assets/FontBaker.h"

// Reads the command line as pairs of a flag and its value, two arguments per step, so the pairs
// may come in any order and a pair with an unknown flag is skipped. Returns 2 when a needed value
// is absent or out of range, and 1 when baking or writing throws.
int main(int argc, char** argv) {
    std::string font, out;
    int size = 0, scale = 1;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string arg = argv[i];
        if (arg == "--font")
            font = argv[i + 1];
        else if (arg == "--size")
            size = std::stoi(argv[i + 1]);
        else if (arg == "--scale")
            scale = std::stoi(argv[i + 1]);
        else if (arg == "--out")
            out = argv[i + 1];
    }
    if (font.empty() || out.empty() || size <= 0 || scale < 1) {
        std::cerr << "usage: quoxle-font-bake --font FILE --size PX --scale S --out BASE\n";
        return 2;
    }
    try {
        // The baker gets the size in output pixels: --size 24 with --scale 2 bakes at 48.
        assets::FontBaker baker(font, size * scale, assets::FontBaker::DefaultCharacters());
        baker.Write(out, scale);
    } catch (const std::exception& e) {
        std::cerr << "quoxle-font-bake: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
