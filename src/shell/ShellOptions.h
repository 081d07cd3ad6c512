#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace CLI {
class App;
}

// The command line of the game.
struct ShellOptions {
    bool headless = false;
    std::optional<uint64_t> seed;
    std::filesystem::path script;
    // Headless without a script: run this many frames, take the screenshot, quit.
    int frames = -1;
    std::filesystem::path screenshot;
    // Headless: the size of the picture drawn, in pixels (none: 540x960).
    std::optional<std::pair<int, int>> size;
    // Headless: draw every frame, not only those a screenshot looks at (frame-time measures).
    bool drawEveryFrame = false;
    // Quit right after the first frame that shows the first page (start-up benchmarks).
    bool quitWhenShown = false;
    std::filesystem::path assetsDir;
    std::filesystem::path dataDir;
    std::string serverUrl;
    bool offline = false;
    // Print the player's achievements and exit, without starting the game.
    bool achievements = false;
    // Developer options: open a campaign level ("W-N"), a challenge level file or a world's levels
    // at once.
    std::string level;
    std::filesystem::path challenge;
    // A level file of the player's own, in the campaign's format, played offline.
    std::filesystem::path levelFile;
    // Developer option: the level selection page of this world (0: none).
    int world = 0;

    // Gives app the game's options, read into these when it parses (so this object must stay
    // where it is until then); CommandLine::Parse runs it.
    void Describe(CLI::App& app);
};
