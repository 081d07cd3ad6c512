/*
 * Declares the game's options to CLI11 and checks them in two stages. A check attached to a single
 * option returns a message for bad text and an empty string for good text. Rules that span several
 * options wait for the app's callback, which CLI11 runs after the parsed values have been stored
 * in the ShellOptions object. There CheckTogether throws on the first rule broken, so one message
 * is reported at a time.
 */
#include "shell/ShellOptions.h"

#include <cstdio>
#include <stdexcept>

#include <CLI/CLI.hpp>

#include "model/CommandLine.h"
#include "model/ModelError.h"
#include "model/WorldFacts.h"
#include "model/WorldLevelID.h"

namespace {

// "W-N" of a played world; whether the world has that level is known once its files are read.
std::string CampaignLevelProblem(const std::string& text) {
    try {
        const WorldLevelID id(text);
        // Writing the parsed ID back and comparing it with the input accepts one spelling per
        // level: text such as 2-014, if it parses as level 14, would come back as 2-14 and be
        // refused.
        if (!WorldFacts::IsPlayable(id.WorldID) || id.LevelNumber < 1 || id.Serialize() != text) {
            return "needs W-N, a level N of world " + std::to_string(WorldFacts::FIRST_WORLD_ID) +
                   " to " + std::to_string(WorldFacts::LAST_PLAYABLE_WORLD_ID);
        }
    } catch (const ModelError&) {
        return "needs W-N, for example 2-14";
    }
    return "";
}

// "WxH", each from 100 to 8192 pixels.
std::optional<std::pair<int, int>> ReadSize(const std::string& text) {
    int width = 0;
    int height = 0;
    char x = 0;
    char rest = 0;
    // Exactly three conversions must succeed: 1366x768 fills width, x and height, while 1366x768p
    // also fills rest, giving 4. The five-digit limit keeps the numbers within an int; 123456x100
    // reads 12345, takes 6 as the separator and fails.
    if (std::sscanf(text.c_str(), "%5d%c%5d%c", &width, &x, &height, &rest) != 3 || x != 'x' ||
        width < 100 || height < 100 || width > 8192 || height > 8192) {
        return std::nullopt;
    }
    return std::pair{width, height};
}

void CheckTogether(const ShellOptions& options) {
    // frames starts at -1, so 0 or more means the option was given, and --frames 0 counts too.
    if (!options.headless && (!options.script.empty() || options.frames >= 0)) {
        throw std::invalid_argument("--script and --frames need --headless");
    }
    if (!options.headless && options.size) {
        throw std::invalid_argument("--size needs --headless");
    }
    if (!options.script.empty() && options.frames >= 0) {
        throw std::invalid_argument("give either --script or --frames, not both");
    }
    if (!options.screenshot.empty() && !options.script.empty()) {
        throw std::invalid_argument("--screenshot goes with --frames; scripts take their own");
    }
    // Each comparison adds 0 or 1, so the sum is the number of ways chosen to open a level or
    // world: --level with --world makes 2 and is refused, and none at all is fine.
    if ((!options.level.empty()) + (!options.challenge.empty()) + (!options.levelFile.empty()) +
            (options.world > 0) >
        1) {
        throw std::invalid_argument("give one of --level, --challenge, --level-file and --world");
    }
}

}  // namespace

void ShellOptions::Describe(CLI::App& app) {
    CommandLine::Style(app);
    app.add_flag("--headless", headless, "draw off screen, fixed 1/60 s frames, no sound device");
    // The callback runs only when the option is given, so a missing seed stays distinct from
    // --seed 0. The empty description on the check keeps CLI11's own label for it out of the help
    // text.
    app.add_option_function<uint64_t>(
           "--seed", [this](uint64_t value) { seed = value; }, "seed every random source")
        ->type_name("N")
        ->check(CLI::NonNegativeNumber.description(""));
    app.add_option("--script", script, "play a headless script (see docs/headless.md)")
        ->type_name("FILE");
    app.add_option("--frames", frames, "headless: run N frames, then quit")
        ->type_name("N")
        ->check(CLI::NonNegativeNumber.description(""));
    app.add_option("--screenshot", screenshot,
                   "headless: with --frames, write the last frame as PNG")
        ->type_name("FILE");
    // CLI11 runs the check before the callback, so size is set only from text that ReadSize
    // accepts; without the option it stays empty.
    app.add_option_function<std::string>(
           "--size", [this](const std::string& text) { size = ReadSize(text); },
           "headless: draw a picture of W by H pixels (default 540x960)")
        ->type_name("WxH")
        ->check(
            [](const std::string& text) {
                return ReadSize(text) ? "" : "needs WxH, for example 1366x768";
            },
            "");
    app.add_flag("--draw-every-frame", drawEveryFrame,
                 "draw every frame: headless, not only those screenshots take;\n"
                 "in a window, also those that show nothing new");
    app.add_flag("--quit-when-shown", quitWhenShown,
                 "quit after the first frame that shows the first page (and\n"
                 "write it with --screenshot)");
    app.add_option("--assets", assetsDir, "read the game's resources from DIR")->type_name("DIR");
    app.add_option("--data-dir", dataDir, "keep the player's data in DIR")->type_name("DIR");
    app.add_option("--server-url", serverUrl, "use the level service at URL")->type_name("URL");
    app.add_flag("--offline", offline, "behave as if there were no network");
    app.add_option("--level", level, "open level N of world W at once (developer option)")
        ->type_name("W-N")
        ->check(CampaignLevelProblem, "");
    app.add_option("--challenge", challenge,
                   "play the challenge level of a level file (developer option)")
        ->type_name("FILE");
    app.add_option("--level-file", levelFile,
                   "play a level file of your own, in the format quoxle-levels validate\n"
                   "reads (offline: a better solution is posted nowhere)")
        ->type_name("FILE");
    app.add_option("--world", world,
                   "open the level selection of world W at once (developer option)")
        ->type_name("W")
        ->check(CLI::Range(WorldFacts::FIRST_WORLD_ID, WorldFacts::LAST_PLAYABLE_WORLD_ID)
                    .description(""));
    app.add_flag("--achievements", achievements, "print the player's achievements and exit");
    // An exception thrown here leaves through the app's parse call, like CLI11's own errors, so
    // the caller of the parse has to handle it.
    app.callback([this] {
        CheckTogether(*this);
        // A level file turns offline on even when --offline was not given.
        if (!levelFile.empty())
            offline = true;
    });
}
