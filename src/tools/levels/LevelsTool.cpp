/*
 * Runs the level commands of the command line: check files, solve one, generate new ones, or draw
 * one as a picture. Run binds every option to a field of a command struct, lets the parser fill
 * them, and hands the struct of the chosen command to its method. Results go to _out, while
 * progress and problems go to _err, so the output can be used by itself. A request that cannot be
 * carried out as given ends in EXIT_USAGE through Refuse, and a failure while doing the work in
 * EXIT_PROBLEM. Generate lets the std::invalid_argument of LevelGenerator pass up to Run, which
 * turns it into a usage error.
 */
#include "tools/levels/LevelsTool.h"

#include <chrono>
#include <filesystem>
#include <sstream>
#include <stdexcept>

#include <CLI/CLI.hpp>

#include "engine/InstallPaths.h"
#include "model/BoardRules.h"
#include "model/CommandLine.h"
#include "model/WorldFacts.h"
#include "tools/levels/LevelFile.h"
#include "tools/levels/LevelFileValidator.h"
#include "tools/levels/LevelGenerator.h"
#include "tools/levels/LevelPicture.h"

namespace {

// The search limits every command that solves takes.
void AddLimits(CLI::App& command, SolverLimits& limits) {
    // The options write straight into limits, so it must outlive the parsing. The empty
    // description keeps the check's own wording out of the help, which then shows just the type
    // name.
    command
        .add_option("--max-states", limits.MaxStates,
                    "positions the search may store (default 10000000, about 1 GB)")
        ->type_name("N")
        ->check(CLI::PositiveNumber.description(""));
    // Zero seconds is accepted here, while zero states is refused above.
    command.add_option("--max-seconds", limits.MaxSeconds, "time one search may take (default 60)")
        ->type_name("S")
        ->check(CLI::NonNegativeNumber.description(""));
}

// "MIN-MAX" or "N".
void ReadMoves(const std::string& range, int& min, int& max) {
    // "4-6" splits into "4" and "6"; "5" has no dash and serves as both ends. "-3" leaves nothing
    // before the dash and is refused below.
    const std::size_t dash = range.find('-');
    const std::string first = range.substr(0, dash);
    const std::string second = dash == std::string::npos ? first : range.substr(dash + 1);
    // Only the form and the order are checked here, so "7-4" fails. The generator's own limits
    // come later: "1-3" passes here and is refused by the constructor of LevelGenerator.
    if (!CLI::detail::lexical_cast(first, min) || !CLI::detail::lexical_cast(second, max) ||
        min < 1 || max < min) {
        throw CLI::ValidationError("--moves", "needs MIN-MAX or N, not \"" + range + "\"");
    }
}

// std::fixed makes the precision mean three decimals for the seconds and the memory: 1572864 bytes
// print as 1.500 MiB. The count of states is an integer and is not affected.
std::string Figures(const SolverResult& result) {
    std::ostringstream text;
    text.precision(3);
    text << result.NbStatesExplored << " states, " << std::fixed << result.Seconds << " s, "
         << static_cast<double>(result.PeakMemoryBytes) / (1024.0 * 1024.0) << " MiB peak";
    return text.str();
}

// The settings of one difficulty: the shortest solution's length and the board it is played on.
struct Difficulty {
    // DifficultyNamed fills these by position, so their order must match its lists.
    int MinMoves, MaxMoves, NbRows, NbCols, NbShips, NbColours;
};

// Any name but "easy" and "hard" gets the medium settings; the check on --difficulty keeps
// mistyped names from coming this far. Hard, for example, means 7 to 9 moves on 6 rows by 5
// columns, with 5 ships in 4 colours, so that two ships share one.
Difficulty DifficultyNamed(const std::string& name) {
    if (name == "easy") {
        return {2, 3, 4, 3, 2, 2};
    }
    if (name == "hard") {
        return {7, 9, 6, 5, 5, 4};
    }
    return {4, 6, 5, 4, 4, 3};
}

// Ignores case, so "Level.PNG" passes. A file named just ".png" has no extension for
// std::filesystem and does not.
bool IsPngName(const std::filesystem::path& file) {
    std::string extension = file.extension().string();
    // The unsigned char parameter matters: std::tolower is undefined for the negative values a
    // plain char can hold.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".png";
}

}  // namespace

// Returns the exit status, so that a caller can report the problem and leave in one statement.
int LevelsTool::Refuse(const std::string& problem) {
    _err << "quoxle-levels: " << problem << '\n';
    return EXIT_USAGE;
}

int LevelsTool::Run(const std::vector<std::string>& args) {
    CLI::App app(
        "Checks, solves, makes and draws Quoxle level files (one level JSON object a "
        "file).",
        "quoxle-levels");
    CommandLine::Style(app);
    // Exactly one command must be given, which is why the dispatch at the end can take render as
    // the only one left.
    app.require_subcommand(1, 1);

    // The command structs are locals that the options refer to, so they must stay alive until the
    // parser has run and the chosen one is handed on.
    ValidateCommand validate;
    CLI::App& validateApp =
        *app.add_subcommand("validate", "check every rule of each level, and that \"S\" solves it");
    validateApp.add_flag("--prove", validate.Prove,
                         "also prove with the solver that \"S\" is a shortest solution");
    AddLimits(validateApp, validate.Limits);
    validateApp.add_option("FILE", validate.Files, "level files")->type_name("FILE")->required();

    SolveCommand solve;
    CLI::App& solveApp = *app.add_subcommand(
        "solve", "search a proven shortest solution of a level, with its figures");
    solveApp.add_flag("--write", solve.Write,
                      "store it as \"S\" when the stored one is longer or does not win");
    AddLimits(solveApp, solve.Limits);
    solveApp.add_option("FILE", solve.File, "the level file")->type_name("FILE")->required();

    GenerateCommand generate;
    CLI::App& generateApp =
        *app.add_subcommand("generate", "make random levels of a world, each solved optimally");
    // Required, but checked after the options are known: a mistyped one is the first thing to
    // name.
    generateApp.add_option("--world", generate.WorldID, "the world, 1 to 3 (required)")
        ->type_name("N")
        ->check(CLI::Range(WorldFacts::FIRST_WORLD_ID, WorldFacts::LAST_PLAYABLE_WORLD_ID)
                    .description(""));
    // Zero is refused when typed, so a Count of 0 after parsing can only mean that the option was
    // not given.
    generateApp.add_option("--count", generate.Count, "how many levels (required)")
        ->type_name("K")
        ->check(CLI::Range(1LL, 1000000LL).description(""));
    generateApp.add_option("--difficulty", generate.Difficulty, "easy, medium (default) or hard")
        ->type_name("NAME")
        ->check(CLI::IsMember({"easy", "medium", "hard"}).description(""));
    // ReadMoves runs during the parsing, so its ValidationError is handled there like that of any
    // other bad option.
    generateApp
        .add_option_function<std::string>(
            "--moves",
            [&generate](const std::string& range) {
                ReadMoves(range, generate.MinMoves, generate.MaxMoves);
            },
            "length of the shortest solution, in place of the difficulty's")
        ->type_name("MIN-MAX");
    // This range is only a coarse check; the constructor of LevelGenerator applies the real limits
    // of the board. It does keep 0 out, which Generate reads as "not given".
    const auto boardOption = [&generateApp](const std::string& name, int& into,
                                            const std::string& help) {
        generateApp.add_option(name, into, help + " (default: the difficulty's)")
            ->type_name("N")
            ->check(CLI::Range(1, 100).description(""));
    };
    boardOption("--rows", generate.NbRows, "rows of the board");
    boardOption("--cols", generate.NbCols, "columns of the board");
    boardOption("--ships", generate.NbShips, "ships");
    boardOption("--colours", generate.NbColours, "colours of the ships");
    // Zero is a real choice here, a level without black holes, so Generate recognises the missing
    // option by a negative value instead.
    generateApp
        .add_option("--blackholes", generate.NbBlackholes,
                    "black holes (default 2 in worlds 2 and 3)")
        ->type_name("N")
        ->check(CLI::Range(0, 100).description(""));
    // Takes a word rather than being a flag, so that "no" in world 3 differs from saying nothing.
    generateApp
        .add_option("--teleports", generate.Teleports, "yes or no (default: yes in world 3)")
        ->type_name("yes|no")
        ->check(CLI::IsMember({"yes", "no"}).description(""));
    generateApp.add_option("--seed", generate.Seed, "seed of the random levels (default 1)")
        ->type_name("S");
    generateApp
        .add_option("--out", generate.OutDir,
                    "write the levels as DIR/<n> (made when missing), never over a file")
        ->type_name("DIR");
    generateApp.add_option("--first-number", generate.FirstNumber, "<n> of the first level")
        ->type_name("N")
        ->check(CLI::Range(1, 1000000).description(""));
    // The upper bound is a week: 86400 * 7 = 604800 seconds.
    generateApp
        .add_option("--max-total-seconds", generate.MaxTotalSeconds,
                    "time all the levels may take together (default 600)")
        ->type_name("S")
        ->check(CLI::Range(1, 86400 * 7).description(""));
    AddLimits(generateApp, generate.Limits);

    RenderCommand render;
    CLI::App& renderApp = *app.add_subcommand(
        "render", "draw a level as a PNG: its goal on the left, its start on the right");
    renderApp.add_option("--assets", render.Assets, "the built resources (default: the game's)")
        ->type_name("DIR");
    // Names without a dash are taken in the order they are declared, so FILE must be added before
    // OUT.png.
    renderApp.add_option("FILE", render.File, "the level file")->type_name("FILE")->required();
    renderApp.add_option("OUT.png", render.Picture, "the picture to write")
        ->type_name("OUT.png")
        ->required();

    // With a filter, get_subcommands lists the declared commands; without one it would list those
    // already parsed, and nothing has been parsed yet.
    const auto commands = app.get_subcommands([](const CLI::App*) { return true; });
    // Runs before the parser so that the message names the mistyped command. A first argument with
    // a dash, such as an option asking for help, and an empty command line are left to the parser.
    if (!args.empty() && !args[0].starts_with("-") &&
        std::none_of(commands.begin(), commands.end(),
                     [&](const CLI::App* command) { return command->get_name() == args[0]; })) {
        return Refuse("unknown command \"" + args[0] + "\": validate, solve, generate or render");
    }
    // A status, whatever its value, ends the run here; without one the command structs are filled
    // and the work can start.
    if (const auto status = CommandLine::Parse(app, args, _out, _err)) {
        return *status;
    }
    try {
        if (validateApp.parsed()) {
            return Validate(validate);
        }
        if (solveApp.parsed()) {
            return Solve(solve);
        }
        if (generateApp.parsed()) {
            // Tested only now, after the parser has had its chance to complain about a mistyped
            // option.
            if (generate.WorldID == 0 || generate.Count == 0) {
                return Refuse("generate needs --world and --count");
            }
            return Generate(generate);
        }
        return Render(render);
    } catch (const std::invalid_argument& error) {
        return Refuse(error.what());
    }
}

// Goes on after a bad file: whatever goes wrong with one is listed under its path, and the exit
// status tells whether any problem was found at all.
int LevelsTool::Validate(const ValidateCommand& command) {
    LevelFileValidator::Options options;
    options.ProveShortest = command.Prove;
    options.Limits = command.Limits;
    const LevelFileValidator validator(options);

    int nbProblems = 0;
    std::vector<std::string> tutorialFiles;
    for (const std::string& path : command.Files) {
        std::vector<std::string> problems;
        // A file that cannot be read counts as one problem of that file, and the files after it
        // are still checked.
        try {
            const LevelFile file = LevelFile::Read(path);
            problems = validator.Validate(file);
            // Noted even when the file has problems of its own, since the test for a second
            // tutorial looks at all the files together.
            if (file.Level.IsTutorial) {
                tutorialFiles.push_back(path);
            }
        } catch (const std::exception& error) {
            problems.push_back(error.what());
        }
        for (const std::string& problem : problems) {
            _err << path << ": " << problem << '\n';
        }
        nbProblems += static_cast<int>(problems.size());
    }
    // Both tutorials are played on one level; a second tutorial level would never be reached.
    if (tutorialFiles.size() > 1) {
        // The first such file is taken as the rightful one, so three tutorial levels make two
        // problems.
        for (std::size_t i = 1; i < tutorialFiles.size(); ++i) {
            _err << tutorialFiles[i]
                 << ": a second level carries \"T\" (first: " << tutorialFiles[0] << ")\n";
            ++nbProblems;
        }
    }
    _out << command.Files.size() << " level file(s) checked"
         << (options.ProveShortest ? " with their solutions proven shortest" : "") << ", "
         << nbProblems << " problem(s)\n";
    return nbProblems == 0 ? EXIT_OK : EXIT_PROBLEM;
}

// Solves one level, compares the stored solution with the result and, when asked to, replaces it.
// Finding the stored one longer or wrong is a result and not a failure, so the status is EXIT_OK
// even when nothing is written.
int LevelsTool::Solve(const SolveCommand& command) {
    const std::string& path = command.File;
    // Declared outside the try block because the rest of the method needs it; only the reading is
    // guarded.
    LevelFile file;
    try {
        file = LevelFile::Read(path);
    } catch (const std::exception& error) {
        _err << path << ": " << error.what() << '\n';
        return EXIT_PROBLEM;
    }
    const auto started = std::chrono::steady_clock::now();
    // The callback refers to path and started, which is fine as the solver does not outlive this
    // method.
    const LevelSolver solver(
        command.Limits, [&](int forwardDepth, int backwardDepth, std::uint64_t nbStates) {
            // Only long searches are worth a progress line.
            if (std::chrono::steady_clock::now() - started > std::chrono::seconds(1)) {
                _err << path << ": searched " << forwardDepth << " + " << backwardDepth
                     << " moves deep, " << nbStates << " states\n";
            }
        });
    const SolverResult result = solver.Solve(file.Level);
    // Covers every end without a proven solution; the stored solution is then neither judged nor
    // replaced.
    if (result.Status != SolverStatusEnum::Solved) {
        _err << path << ": " << result.Message << " (" << Figures(result) << ")\n";
        return EXIT_PROBLEM;
    }
    const Solution& shortest = result.ShortestSolution;
    _out << path << ": shortest solution " << shortest.Serialize() << " (" << shortest.NbMoves()
         << " moves), proven with " << Figures(result) << '\n';

    // The stored solution is replayed first, because an equal length proves nothing by itself: 5
    // stored moves that do not win are no match for a shortest solution of 5.
    const bool storedSolves = BoardRules::CheckSolution(file.Level, file.Level.Solution).Solves;
    const bool storedIsShortest =
        storedSolves && file.Level.Solution.NbMoves() == shortest.NbMoves();
    if (storedIsShortest) {
        _out << path << ": the stored solution " << file.Level.Solution.Serialize()
             << " is already a shortest one\n";
    } else {
        // A stored solution that wins but differs in length can only be longer, as the other is
        // proven shortest.
        _out << path << ": the stored solution \"" << file.Level.Solution.Serialize() << "\" "
             << (storedSolves ? "is longer" : "does not solve the level") << '\n';
    }
    // Another solution of the same length is left alone, so a shortest solution already in the
    // file is not swapped for its equal.
    if (command.Write && !storedIsShortest) {
        // Starts from the object as read and changes "S" alone, so the level's other fields are
        // written back with it.
        nlohmann::json object = file.Object;
        object["S"] = shortest.Serialize();
        try {
            LevelFile::Write(path, object);
        } catch (const std::exception& error) {
            _err << path << ": " << error.what() << '\n';
            return EXIT_PROBLEM;
        }
        _out << path << ": stored " << shortest.Serialize() << " as \"S\"\n";
    }
    return EXIT_OK;
}

// Fills in the generator's options, each value from the command line taking the place of the
// difficulty's, then asks one generator for level after level. The first failure ends the run, and
// the levels already written stay.
int LevelsTool::Generate(const GenerateCommand& command) {
    const int worldID = command.WorldID;
    const Difficulty difficulty = DifficultyNamed(command.Difficulty);
    // Zero or less means "not given": "--difficulty hard --rows 8" makes 8 rows and keeps the 5
    // columns and the 7 to 9 moves of hard.
    const auto given = [](int value, int fallback) { return value > 0 ? value : fallback; };
    LevelGenerator::Options options;
    options.WorldID = worldID;
    options.MinMoves = given(command.MinMoves, difficulty.MinMoves);
    options.MaxMoves = given(command.MaxMoves, difficulty.MaxMoves);
    options.NbRows = given(command.NbRows, difficulty.NbRows);
    options.NbCols = given(command.NbCols, difficulty.NbCols);
    options.NbShips = given(command.NbShips, difficulty.NbShips);
    // Needs NbShips settled first. Medium has 3 colours, which "--ships 2" alone lowers to 2; a
    // number given with --colours is not lowered, and the generator refuses it when it exceeds the
    // ships.
    options.NbColours = given(command.NbColours, std::min(difficulty.NbColours, options.NbShips));
    // An explicit number is passed on even in a world without black holes, where the generator
    // refuses any above 0.
    options.NbBlackholes = command.NbBlackholes >= 0            ? command.NbBlackholes
                           : WorldFacts::HasBlackHoles(worldID) ? 2
                                                                : 0;
    options.HasTeleports =
        command.Teleports.empty() ? WorldFacts::HasTeleports(worldID) : command.Teleports == "yes";
    options.Seed = command.Seed;
    options.Limits = command.Limits;
    options.MaxTotalTime = std::chrono::seconds(command.MaxTotalSeconds);
    const std::string& outDir = command.OutDir;
    if (!outDir.empty()) {
        std::error_code error;
        // An existing folder is no error, and this overload reports failure through error rather
        // than throwing. Doing it first means that no search is spent on levels that could not be
        // stored.
        std::filesystem::create_directories(outDir, error);
        if (error) {
            _err << outDir << ": cannot make the folder: " << error.message() << '\n';
            return EXIT_PROBLEM;
        }
    }

    // One generator serves all the levels, since its random stream and its clock must carry on: a
    // new one for each level would start from the same seed and try the same candidates again.
    LevelGenerator generator(options, [&](const std::string& line) { _err << line << '\n'; });
    for (long long i = 0; i < command.Count; ++i) {
        // With a first number of 10 and a count of 3, the levels are 10, 11 and 12.
        const int number = command.FirstNumber + static_cast<int>(i);
        _err << "level " << (i + 1) << " of " << command.Count << "...\n";
        const std::optional<LevelGenerator::GeneratedLevel> level = generator.Next();
        // Must come before the plain test below, because Next returns none both for time run out
        // and for candidates used up. Here i is the number of levels already made.
        if (!level && generator.OutOfTime()) {
            _err << "stopped at the limit of " << command.MaxTotalSeconds
                 << " s in all (--max-total-seconds), " << i << " of " << command.Count
                 << " level(s) made\n";
            return EXIT_PROBLEM;
        }
        if (!level) {
            _err << "no level of " << options.MinMoves << " to " << options.MaxMoves
                 << " moves found in " << options.MaxCandidates << " candidates\n";
            return EXIT_PROBLEM;
        }
        nlohmann::json object = {{"N", number},
                                 {"WI", worldID},
                                 {"NR", options.NbRows},
                                 {"NC", options.NbCols},
                                 {"GM", level->Goal},
                                 {"SM", level->Start},
                                 {"S", level->Proof.ShortestSolution.Serialize()}};
        // Without a folder the levels themselves are the output, so their moves and figures are
        // not printed among them.
        if (outDir.empty()) {
            _out << LevelFile::Format(object) << '\n';
            continue;
        }
        const std::string path = (std::filesystem::path(outDir) / std::to_string(number)).string();
        // An existing file stops the whole run rather than being skipped, so the numbers never
        // silently get a gap.
        if (std::filesystem::exists(path)) {
            _err << path << ": exists, not overwritten\n";
            return EXIT_PROBLEM;
        }
        try {
            LevelFile::Write(path, object);
        } catch (const std::exception& error) {
            _err << path << ": " << error.what() << '\n';
            return EXIT_PROBLEM;
        }
        _out << path << ": " << level->Proof.ShortestSolution.NbMoves() << " moves, "
             << Figures(level->Proof) << '\n';
    }
    return EXIT_OK;
}

// Tests the picture's name and folder before the level is read and drawn, so a mistyped path fails
// at once.
int LevelsTool::Render(const RenderCommand& command) {
    const std::filesystem::path picture(command.Picture);
    // The picture is PNG whatever it is named; and a mistyped folder is not made.
    if (!IsPngName(picture)) {
        return Refuse("render writes PNG: give OUT.png a name ending in .png, not " +
                      command.Picture);
    }
    // A bare "out.png" has an empty parent path, which would not pass as a folder, so the current
    // folder stands in for it.
    const std::filesystem::path folder =
        picture.has_parent_path() ? picture.parent_path() : std::filesystem::path(".");
    if (!std::filesystem::is_directory(folder)) {
        _err << command.Picture << ": no folder " << folder.string() << '\n';
        return EXIT_PROBLEM;
    }
    const std::string assets = command.Assets.empty()
                                   ? engine::InstallPaths::AssetsFolder(QUOXLE_ASSETS_DIR).string()
                                   : command.Assets;
    // Everything thrown while reading or drawing is caught here, so even an std::invalid_argument
    // ends as EXIT_PROBLEM and does not reach Run as a usage error.
    try {
        const LevelFile file = LevelFile::Read(command.File);
        LevelPicture::Render(file.Level, assets, picture);
    } catch (const std::exception& error) {
        _err << command.File << ": " << error.what() << '\n';
        return EXIT_PROBLEM;
    }
    _out << command.Picture << ": written\n";
    return EXIT_OK;
}
