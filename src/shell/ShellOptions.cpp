/*
 * Turns the command line into a ShellOptions value, or throws std::invalid_argument with a message
 * that can be shown to the user. Parse first walks the arguments from left to right, then checks
 * which options may stand together. Because the checks come after the loop, the order of the
 * options does not matter.
 */
#include "shell/ShellOptions.h"

#include <charconv>
#include <stdexcept>

namespace {

// Accepts the text only if all of it is one number that fits T. "12x" stops at the x and is
// refused, as are an empty text, a leading space or plus sign, a value too large for T, and a
// minus sign when T is unsigned.
template <typename T>
T ParseNumber(const std::string& option, const std::string& text) {
    T value{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        throw std::invalid_argument(option + " expects a whole number, not '" + text + "'");
    }
    return value;
}

}  // namespace

// One string literal, so the caller must not free it. It is kept by hand beside the chain in
// Parse: an option added there needs its line here.
const char* ShellOptions::Usage() {
    return "usage: quoxle [options]\n"
           "  --headless            draw off screen, fixed 1/60 s frames, no sound device\n"
           "  --seed N              seed every random source\n"
           "  --script FILE         play a headless script (see docs/headless.md)\n"
           "  --frames N            headless: run N frames, then quit\n"
           "  --screenshot FILE     headless: with --frames, write the last frame as PNG\n"
           "  --draw-every-frame    headless: draw every frame, not only those screenshots take\n"
           "  --quit-when-shown     quit after the first frame that shows the first page (and\n"
           "                        write it with --screenshot)\n"
           "  --assets DIR          read the game's resources from DIR\n"
           "  --data-dir DIR        keep the player's data in DIR\n"
           "  --server-url URL      use the level service at URL\n"
           "  --offline             behave as if there were no network\n"
           "  --level W-N           open level N of world W at once (developer option)\n"
           "  --challenge FILE      play the challenge level of a level file (developer option)\n"
           "  --world W             open the level selection of world W at once (developer option)\n"
           "  --achievements        print the player's achievements and exit\n"
           "  --help                show this text\n";
}

ShellOptions ShellOptions::Parse(const std::vector<std::string>& arguments) {
    ShellOptions options;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        // Takes the next argument and moves i past it, so the loop does not read it as an option.
        // It is taken whatever it looks like: "--script --headless" makes "--headless" the
        // script's name. Only options that need a value may call this.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= arguments.size())
                throw std::invalid_argument(option + " needs a value");
            return arguments[++i];
        };
        if (option == "--headless") {
            options.headless = true;
        } else if (option == "--draw-every-frame") {
            options.drawEveryFrame = true;
        } else if (option == "--offline") {
            options.offline = true;
        } else if (option == "--quit-when-shown") {
            options.quitWhenShown = true;
        } else if (option == "--achievements") {
            options.achievements = true;
        } else if (option == "--help" || option == "-h") {
            options.help = true;
        } else if (option == "--seed") {
            // A repeated option overwrites the earlier value, so the last one counts.
            options.seed = ParseNumber<uint64_t>(option, value());
        } else if (option == "--frames") {
            options.frames = ParseNumber<int>(option, value());
            // Zero or more is how the checks below recognise that a frame count was given, so a
            // negative count cannot be let through. An explicit 0 counts as given.
            if (options.frames < 0)
                throw std::invalid_argument("--frames cannot be negative");
        } else if (option == "--script") {
            options.script = value();
        } else if (option == "--screenshot") {
            options.screenshot = value();
        } else if (option == "--assets") {
            options.assetsDir = value();
        } else if (option == "--data-dir") {
            options.dataDir = value();
        } else if (option == "--server-url") {
            options.serverUrl = value();
        } else if (option == "--level") {
            // Kept as text; its W-N form is not checked here.
            options.level = value();
        } else if (option == "--challenge") {
            options.challenge = value();
        } else if (option == "--world") {
            options.world = ParseNumber<int>(option, value());
        } else {
            // A bare word ends up here too, as there are no positional arguments.
            throw std::invalid_argument("unknown option '" + option + "'");
        }
    }
    // These checks also apply when --help is given: "--help --frames 5" throws because --headless
    // is absent.
    if (!options.headless && (!options.script.empty() || options.frames >= 0)) {
        throw std::invalid_argument("--script and --frames need --headless");
    }
    if (!options.headless && options.drawEveryFrame) {
        throw std::invalid_argument("--draw-every-frame needs --headless");
    }
    if (!options.script.empty() && options.frames >= 0) {
        throw std::invalid_argument("give either --script or --frames, not both");
    }
    if (!options.screenshot.empty() && !options.script.empty()) {
        throw std::invalid_argument("--screenshot goes with --frames; scripts take their own");
    }
    // Each condition adds 0 or 1. "--level 1-2 --world 3" gives 1 + 0 + 1 = 2 and is refused; a
    // world of 0 or less does not count as a choice.
    if ((!options.level.empty()) + (!options.challenge.empty()) + (options.world > 0) > 1) {
        throw std::invalid_argument("give one of --level, --challenge and --world");
    }
    return options;
}
