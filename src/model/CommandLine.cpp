/*
 * Wraps CLI11 so that programs share their flags and their wording of errors. Style comes before
 * Parse, because it installs the message that app.exit prints; Parse then turns the outcome into
 * an exit status, or nothing.
 */
#include "model/CommandLine.h"

#include <iostream>
#include <stdexcept>

#include <CLI/CLI.hpp>

namespace {

constexpr int REFUSED = 2;

std::string Refusal(const CLI::App& app, const std::string& problem) {
    return app.get_name() + ": " + problem + "\n";
}

// CLI11 says "The following argument was not expected"; a user thinks of a mistyped option.
std::string Problem(const CLI::App& app, const CLI::Error& error) {
    if (dynamic_cast<const CLI::ExtrasError*>(&error) == nullptr)
        return error.what();
    // Gathers leftovers from subcommands too. The first one picks the wording, so "--foo bar" left
    // over gives "unknown option --foo bar". A bare "--" is only a separator and is not reported.
    std::vector<std::string> extras = app.remaining(true);
    std::erase(extras, "--");
    if (extras.empty())
        return error.what();
    std::string text = extras.front().starts_with("-") ? "unknown option" : "unexpected argument";
    for (const std::string& extra : extras)
        text += " " + extra;
    return text;
}

}  // namespace

const char* CommandLine::Version() {
    return QUOXLE_VERSION;
}

void CommandLine::Style(CLI::App& app) {
    app.set_version_flag("--version", app.get_name() + " " + Version(),
                         "print the version and exit");
    app.set_help_flag("-h,--help", "print this help and exit");
    app.failure_message([](const CLI::App* program, const CLI::Error& error) {
        return Refusal(*program, Problem(*program, error));
    });
    app.get_formatter()->column_width(32);
}

std::optional<int> CommandLine::Parse(CLI::App& app, const std::vector<std::string>& arguments,
                                      std::ostream& out, std::ostream& err) {
    // CLI11 takes the arguments last first.
    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::ParseError& error) {
        // CLI11 raises help and version as parse errors too, with exit code 0. Its various other
        // codes all become REFUSED.
        const int status = app.exit(error, out, err);
        return status == 0 ? 0 : REFUSED;
    } catch (const std::invalid_argument& error) {
        err << Refusal(app, error.what()) << std::flush;
        return REFUSED;
    }
    return std::nullopt;
}

std::optional<int> CommandLine::Parse(CLI::App& app, int argc, const char* const* argv) {
    // Skips the program's name only when there is one, so an argc of 0 gives an empty list.
    return Parse(app, std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc), std::cout,
                 std::cerr);
}
