// quoxle-tutorial-frames: draws the numbered pictures of a tutorial card into one atlas.
//   quoxle-tutorial-frames --scale S --out BASE --art ART_FOLDER --finger FINGER.svg SCENE.json
// The pictures are named <scene name>_<number, four digits>, the scene name being the file's.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "tools/assets/AtlasBuilder.h"
#include "tools/assets/TutorialAnimator.h"

// Loads the scene, draws each picture number the animator lists and gathers the results in one
// atlas. A flag takes the argument after it; anything else is taken as the scene path, and the
// last such argument wins. The atlas is filled first, then packed, then written, and the summary
// reads the picture count and texture size at the end.
int main(int argc, char** argv) {
    int scale = 1;
    std::string out, art, finger, scenePath;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--scale" && i + 1 < argc)
            scale = std::stoi(argv[++i]);
        else if (arg == "--out" && i + 1 < argc)
            out = argv[++i];
        else if (arg == "--art" && i + 1 < argc)
            art = argv[++i];
        else if (arg == "--finger" && i + 1 < argc)
            finger = argv[++i];
        else
            scenePath = arg;
    }
    if (out.empty() || art.empty() || finger.empty() || scenePath.empty() || scale < 1) {
        std::cerr << "usage: quoxle-tutorial-frames --scale S --out BASE --art DIR --finger SVG "
                     "SCENE.json\n";
        return 2;
    }
    try {
        std::ifstream in(scenePath);
        if (!in)
            throw std::runtime_error("cannot read " + scenePath);
        assets::TutorialAnimator animator(nlohmann::json::parse(in), art, finger);
        const std::string prefix = std::filesystem::path(scenePath).stem().string() + "_";
        assets::AtlasBuilder atlas;
        for (int n : animator.FrameNumbers()) {
            // Room for any 32-bit int with its sign and the closing zero.
            char number[16];
            // The zero padding makes names sort as text in picture order up to 9999: picture 7 of
            // Swipe.json becomes "Swipe_0007".
            std::snprintf(number, sizeof number, "%04d", n);
            atlas.Add(prefix + number, animator.Draw(n, scale));
        }
        atlas.Pack();
        atlas.Write(out, scale);
        std::cout << out << ": " << atlas.Frames().size() << " pictures, "
                  << atlas.Texture().Width() << " x " << atlas.Texture().Height() << "\n";
    } catch (const std::exception& e) {
        std::cerr << "quoxle-tutorial-frames: " << scenePath << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}
