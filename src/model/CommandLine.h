#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include <CLI/App.hpp>

// What the command lines of the game, the level service and the level tool share: --help and
// --version, --opt=value and --, and one style of refusal.
class CommandLine {
public:
    // Gives an App (named after its program) --help, --version printing "NAME VERSION" and
    // the shared refusal.
    static void Style(CLI::App& app);

    // Parses the arguments (without the program's name). Help and version go to out with status
    // 0; a refusal is one line on err naming the bad option, status 2. An option's own check may
    // throw CLI::ValidationError or std::invalid_argument. Returns the status to exit with now,
    // or nothing when the program goes on.
    static std::optional<int> Parse(CLI::App& app, const std::vector<std::string>& arguments,
                                    std::ostream& out, std::ostream& err);
    // The same, for main's arguments, with standard output and standard error.
    static std::optional<int> Parse(CLI::App& app, int argc, const char* const* argv);

    static const char* Version();
};
