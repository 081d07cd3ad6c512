// quoxle-atlas-pack: renders SVG pictures and packs them into one atlas.
//   quoxle-atlas-pack --scale S --out BASE FILE.svg...
// writes BASE.png and BASE.json; each element is named after its file, without ".svg".
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "tools/assets/AtlasBuilder.h"
#include "tools/assets/SvgRenderer.h"

int main(int argc, char** argv) {
    int scale = 1;
    std::string out;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--scale" && i + 1 < argc) {
            scale = std::stoi(argv[++i]);
        } else if (arg == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else {
            files.push_back(arg);
        }
    }
    if (out.empty() || files.empty() || scale < 1) {
        std::cerr << "usage: quoxle-atlas-pack --scale S --out BASE FILE.svg...\n";
        return 2;
    }
    try {
        assets::AtlasBuilder atlas;
        for (const std::string& file : files) {
            atlas.Add(std::filesystem::path(file).stem().string(),
                      assets::SvgRenderer::RenderFile(file, scale));
        }
        atlas.Pack();
        atlas.Write(out, scale);
        std::cout << out << ": " << files.size() << " elements, " << atlas.Texture().Width()
                  << " x " << atlas.Texture().Height() << "\n";
    } catch (const std::exception& e) {
        std::cerr << "quoxle-atlas-pack: " << out << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}
