#pragma once

#include <filesystem>
#include <string>

struct SDL_Surface;

namespace engine {

// Saving and comparing pictures of the screen.
class Screenshot {
public:
    // Writes the surface as PNG, creating the folder; false (logged) on failure.
    static bool SavePng(SDL_Surface* surface, const std::filesystem::path& file);

    struct Comparison {
        bool matches = false;
        std::string message;  // why it does not match
        double differingFraction = 0;
    };
    // Compares a picture file with a reference: they match when their sizes agree and at
    // most maxDifferingFraction of the pixels differ by more than channelTolerance (0..255)
    // in any channel. On a mismatch the actual picture is kept beside the reference as
    // "<reference stem>.actual.png" unless actualOut names another file.
    static Comparison Compare(const std::filesystem::path& actual,
                              const std::filesystem::path& reference, int channelTolerance,
                              double maxDifferingFraction,
                              const std::filesystem::path& actualOut = {});
};

}  // namespace engine
