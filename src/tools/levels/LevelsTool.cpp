/*
 * Runs one command line of the tool: the first argument picks the command, which parses the rest
 * into options and hands the work to the validator, solver, generator or picture renderer. Bad
 * options travel as std::invalid_argument up to Run, which prints the usage text, while failures
 * in reading, searching or writing are reported by the command itself with the problem exit code.
 * Commands share nothing but the two output streams, so each call of Run stands alone.
 */
#include "tools/levels/LevelsTool.h"

#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

#include "engine/InstallPaths.h"
#include "model/BoardRules.h"
#include "model/WorldFacts.h"
#include "tools/levels/LevelFile.h"
#include "tools/levels/LevelFileValidator.h"
#include "tools/levels/LevelGenerator.h"
#include "tools/levels/LevelPicture.h"

namespace {

const char* const USAGE =
    "usage: quoxle-levels validate [--prove] [--max-states N] [--max-seconds S] FILE...\n"
    "       quoxle-levels solve [--write] [--max-states N] [--max-seconds S] FILE\n"
    "       quoxle-levels generate --world N --count K [--difficulty easy|medium|hard]\n"
    "                [--moves MIN-MAX] [--rows R] [--cols C] [--ships N] [--colours N]\n"
    "                [--blackholes N] [--teleports yes|no] [--seed S] [--out DIR]\n"
    "                [--first-number N]\n"
    "       quoxle-levels render [--assets DIR] FILE OUT.png   (goal left, start right)\n";

// Options of one command: flags, options with a value, and the remaining arguments in order.
struct Arguments {
    // A repeated flag counts once, and a repeated option keeps its last value.
    std::set<std::string> Flags;
    std::map<std::string, std::string> Values;
    std::vector<std::string> Positional;

    // Sorts the arguments by the two sets the calling command accepts, so an option of another
    // command is refused as unknown. Reading starts at index 1 because args[0] is the command's
    // name. Options and files may be mixed: "solve a --write" and "solve --write a" parse alike.
    static Arguments Parse(const std::vector<std::string>& args, const std::set<std::string>& flags,
                           const std::set<std::string>& valued) {
        Arguments parsed;
        for (std::size_t i = 1; i < args.size(); ++i) {
            const std::string& arg = args[i];
            if (flags.count(arg) != 0) {
                parsed.Flags.insert(arg);
            } else if (valued.count(arg) != 0) {
                if (i + 1 >= args.size()) {
                    throw std::invalid_argument(arg + " needs a value");
                }
                // The increment steps over the value so that it is not read again as an argument.
                // The value is taken as it stands, even with a leading dash, which lets "--seed
                // -5" through.
                parsed.Values[arg] = args[++i];
            } else if (arg.rfind("--", 0) == 0) {
                throw std::invalid_argument("unknown option " + arg);
            } else {
                // Only a double dash marks an option, so "-x" ends up here as a file name.
                parsed.Positional.push_back(arg);
            }
        }
        return parsed;
    }

    bool Has(const std::string& name) const {
        return Flags.count(name) != 0 || Values.count(name) != 0;
    }

    // Returns the fallback when the option was not given. The result has no range check; callers
    // that need one make it themselves.
    long long Integer(const std::string& name, long long fallback) const {
        const auto it = Values.find(name);
        if (it == Values.end()) {
            return fallback;
        }
        std::size_t used = 0;
        long long value = 0;
        try {
            value = std::stoll(it->second, &used);
        } catch (const std::exception&) {
            // Text that is no number and a value too large for long long both end here, and are
            // refused below with the same message.
            used = 0;
        }
        // std::stoll stops at the first character it cannot use, so the whole text must have been
        // consumed: "12x" gives used = 2 against a size of 3 and is refused. The test for 0
        // catches an empty value, where used and size would be equal.
        if (used != it->second.size() || used == 0) {
            throw std::invalid_argument(name + " needs a whole number, not \"" + it->second + "\"");
        }
        return value;
    }

    // Makes the same whole-text check as Integer, but takes fractions and exponents ("2.5", "1e3")
    // and refuses negative values. 0 is accepted.
    double Number(const std::string& name, double fallback) const {
        const auto it = Values.find(name);
        if (it == Values.end()) {
            return fallback;
        }
        std::size_t used = 0;
        double value = 0;
        try {
            value = std::stod(it->second, &used);
        } catch (const std::exception&) {
            used = 0;
        }
        if (used != it->second.size() || used == 0 || value < 0) {
            throw std::invalid_argument(name + " needs a number, not \"" + it->second + "\"");
        }
        return value;
    }

    // Starts from the defaults of SolverLimits, so an option that is not given leaves its limit
    // unchanged. Throws std::invalid_argument for a bad value, which every command calling this
    // leaves to Run.
    SolverLimits Limits() const {
        SolverLimits limits;
        const long long maxStates =
            Integer("--max-states", static_cast<long long>(limits.MaxStates));
        // Tested while still signed: after the cast below, -1 would become a huge unsigned limit.
        if (maxStates <= 0) {
            throw std::invalid_argument("--max-states must be above 0");
        }
        limits.MaxStates = static_cast<std::uint64_t>(maxStates);
        limits.MaxSeconds = Number("--max-seconds", limits.MaxSeconds);
        return limits;
    }
};

// Sums up a search for both success and failure messages. With std::fixed the precision means
// three decimals, so a peak of 1572864 bytes reads "1.500 MiB peak".
std::string Figures(const SolverResult& result) {
    std::ostringstream text;
    text.precision(3);
    text << result.NbStatesExplored << " states, " << std::fixed << result.Seconds << " s, "
         << static_cast<double>(result.PeakMemoryBytes) / (1024.0 * 1024.0) << " MiB peak";
    return text.str();
}

// The settings of one difficulty: the shortest solution's length and the board it is played on.
struct Difficulty {
    // DifficultyNamed fills these by position, so changing their order changes the meaning of its
    // numbers.
    int MinMoves, MaxMoves, NbRows, NbCols, NbShips, NbColours;
};

// Easy, for example, is 2 to 3 moves on 4 rows by 3 columns with 2 ships in 2 colours, the same as
// the defaults of LevelGenerator::Options. An unknown name throws, and Run turns that into a usage
// error.
Difficulty DifficultyNamed(const std::string& name) {
    if (name == "easy") {
        return {2, 3, 4, 3, 2, 2};
    }
    if (name == "medium") {
        return {4, 6, 5, 4, 4, 3};
    }
    if (name == "hard") {
        return {7, 9, 6, 5, 5, 4};
    }
    throw std::invalid_argument("--difficulty is easy, medium or hard, not \"" + name + "\"");
}

}  // namespace

// Returns the exit code so that a command can report and leave in one statement.
int LevelsTool::Usage(const std::string& problem) {
    _err << "quoxle-levels: " << problem << '\n' << USAGE;
    return EXIT_USAGE;
}

int LevelsTool::Run(const std::vector<std::string>& args) {
    if (args.empty()) {
        return Usage("no command");
    }
    // Covers parsing as well as the commands, since both throw std::invalid_argument for unusable
    // options. Other exception types are not caught here, so a command must handle them itself.
    try {
        const std::string& command = args[0];
        if (command == "--help" || command == "-h" || command == "help") {
            _out << USAGE;
            return EXIT_OK;
        }
        if (command == "validate") {
            return Validate(args);
        }
        if (command == "solve") {
            return Solve(args);
        }
        if (command == "generate") {
            return Generate(args);
        }
        if (command == "render") {
            return Render(args);
        }
        return Usage("unknown command \"" + command + "\"");
    } catch (const std::invalid_argument& error) {
        return Usage(error.what());
    }
}

// Checks every file even after one fails, so that a single run lists all the problems.
int LevelsTool::Validate(const std::vector<std::string>& args) {
    const Arguments parsed = Arguments::Parse(args, {"--prove"}, {"--max-states", "--max-seconds"});
    if (parsed.Positional.empty()) {
        return Usage("validate needs at least one FILE");
    }
    LevelFileValidator::Options options;
    options.ProveShortest = parsed.Has("--prove");
    options.Limits = parsed.Limits();
    const LevelFileValidator validator(options);

    int nbProblems = 0;
    std::vector<std::string> tutorialFiles;
    for (const std::string& path : parsed.Positional) {
        std::vector<std::string> problems;
        // The try is inside the loop so that an unreadable file costs one problem and the next
        // file is still checked.
        try {
            const LevelFile file = LevelFile::Read(path);
            problems = validator.Validate(file);
            // Reached only when reading and validating did not throw, so a broken file does not
            // take part in the tutorial check below.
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
        // The first tutorial file is the one the others are measured against, so three of them add
        // two problems. Only the files named in this run are compared.
        for (std::size_t i = 1; i < tutorialFiles.size(); ++i) {
            _err << tutorialFiles[i]
                 << ": a second level carries \"T\" (first: " << tutorialFiles[0] << ")\n";
            ++nbProblems;
        }
    }
    _out << parsed.Positional.size() << " level file(s) checked"
         << (options.ProveShortest ? " with their solutions proven shortest" : "") << ", "
         << nbProblems << " problem(s)\n";
    return nbProblems == 0 ? EXIT_OK : EXIT_PROBLEM;
}

// Reports the shortest solution and compares the stored one with it. The file changes only with
// --write.
int LevelsTool::Solve(const std::vector<std::string>& args) {
    const Arguments parsed = Arguments::Parse(args, {"--write"}, {"--max-states", "--max-seconds"});
    if (parsed.Positional.size() != 1) {
        return Usage("solve needs one FILE");
    }
    const std::string& path = parsed.Positional[0];
    const SolverLimits limits = parsed.Limits();
    LevelFile file;
    try {
        file = LevelFile::Read(path);
    } catch (const std::exception& error) {
        _err << path << ": " << error.what() << '\n';
        return EXIT_PROBLEM;
    }
    const auto started = std::chrono::steady_clock::now();
    const LevelSolver solver(
        limits, [&](int forwardDepth, int backwardDepth, std::uint64_t nbStates) {
            // Only long searches are worth a progress line.
            if (std::chrono::steady_clock::now() - started > std::chrono::seconds(1)) {
                _err << path << ": searched " << forwardDepth << " + " << backwardDepth
                     << " moves deep, " << nbStates << " states\n";
            }
        });
    const SolverResult result = solver.Solve(file.Level);
    // Without a proven shortest solution there is nothing to compare or store, so the command ends
    // here and the file stays as it was.
    if (result.Status != SolverStatusEnum::Solved) {
        _err << path << ": " << result.Message << " (" << Figures(result) << ")\n";
        return EXIT_PROBLEM;
    }
    const Solution& shortest = result.ShortestSolution;
    _out << path << ": shortest solution " << shortest.Serialize() << " (" << shortest.NbMoves()
         << " moves), proven with " << Figures(result) << '\n';

    // The stored solution is replayed under the board's rules first, because an equal number of
    // moves says nothing if they do not solve the level.
    const bool storedSolves = BoardRules::CheckSolution(file.Level, file.Level.Solution).Solves;
    // Only the length is compared: a stored solution with other moves but the same count is also a
    // shortest one and is kept.
    const bool storedIsShortest =
        storedSolves && file.Level.Solution.NbMoves() == shortest.NbMoves();
    if (storedIsShortest) {
        _out << path << ": the stored solution " << file.Level.Solution.Serialize()
             << " is already a shortest one\n";
    } else {
        // A stored solution that solves the level but differs in length can only be longer, since
        // the solver's is proven shortest.
        _out << path << ": the stored solution \"" << file.Level.Solution.Serialize() << "\" "
             << (storedSolves ? "is longer" : "does not solve the level") << '\n';
    }
    if (parsed.Has("--write") && !storedIsShortest) {
        // Changes a copy of the object as it was read, so that every key other than "S" keeps its
        // value.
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
    // A wrong or longer stored solution is reported but is no failure: the command succeeds once
    // the level is solved and any requested write has worked.
    return EXIT_OK;
}

// Builds the generator's options in layers: the difficulty gives the base, single options replace
// parts of it, and the world decides the default tools. Levels are then made and delivered one at
// a time, so those already delivered stay when a later one fails.
int LevelsTool::Generate(const std::vector<std::string>& args) {
    const Arguments parsed =
        Arguments::Parse(args, {},
                         {"--world", "--count", "--difficulty", "--moves", "--rows", "--cols",
                          "--ships", "--colours", "--blackholes", "--teleports", "--seed", "--out",
                          "--first-number", "--max-states", "--max-seconds"});
    if (!parsed.Positional.empty()) {
        return Usage("generate takes no FILE");
    }
    // Both options are required, so the fallbacks of 1 in the next reads are never used.
    if (!parsed.Has("--world") || !parsed.Has("--count")) {
        return Usage("generate needs --world and --count");
    }
    const int worldID = static_cast<int>(parsed.Integer("--world", 1));
    const long long count = parsed.Integer("--count", 1);
    if (!WorldFacts::IsPlayable(worldID)) {
        return Usage("--world is 1, 2 or 3");
    }
    if (count < 1) {
        return Usage("--count must be above 0");
    }
    const Difficulty difficulty = DifficultyNamed(
        parsed.Values.count("--difficulty") ? parsed.Values.at("--difficulty") : "medium");
    LevelGenerator::Options options;
    options.WorldID = worldID;
    options.MinMoves = difficulty.MinMoves;
    options.MaxMoves = difficulty.MaxMoves;
    // Replaces both ends of the difficulty's range. "4-6" splits at the dash into 4 and 6, while
    // "5" has no dash and gives 5 for both. With "-3" the part before the dash is empty, std::stoi
    // throws and the usage text follows.
    if (parsed.Has("--moves")) {
        const std::string& range = parsed.Values.at("--moves");
        const std::size_t dash = range.find('-');
        try {
            options.MinMoves = std::stoi(range.substr(0, dash));
            options.MaxMoves =
                dash == std::string::npos ? options.MinMoves : std::stoi(range.substr(dash + 1));
        } catch (const std::exception&) {
            return Usage("--moves is MIN-MAX or N, not \"" + range + "\"");
        }
    }
    options.NbRows = static_cast<int>(parsed.Integer("--rows", difficulty.NbRows));
    options.NbCols = static_cast<int>(parsed.Integer("--cols", difficulty.NbCols));
    options.NbShips = static_cast<int>(parsed.Integer("--ships", difficulty.NbShips));
    // The default number of colours is capped by the ships because each colour must be used at
    // least once: hard with "--ships 3" gives min(4, 3) = 3 colours. NbShips must therefore be set
    // first. An explicit --colours is not capped here.
    options.NbColours = static_cast<int>(
        parsed.Integer("--colours", std::min(difficulty.NbColours, options.NbShips)));
    // A world that has black holes gets 2 by default, another world none. An explicit number is
    // passed on for the generator to accept or refuse.
    options.NbBlackholes = static_cast<int>(parsed.Integer("--blackholes", WorldFacts::HasBlackHoles(worldID) ? 2 : 0));
    const std::string teleports = parsed.Values.count("--teleports")
                                      ? parsed.Values.at("--teleports")
                                      : (WorldFacts::HasTeleports(worldID) ? "yes" : "no");
    if (teleports != "yes" && teleports != "no") {
        return Usage("--teleports is yes or no");
    }
    options.HasTeleports = teleports == "yes";
    options.Seed = static_cast<unsigned>(parsed.Integer("--seed", 1));
    options.Limits = parsed.Limits();
    const int firstNumber = static_cast<int>(parsed.Integer("--first-number", 1));
    const std::string outDir = parsed.Values.count("--out") ? parsed.Values.at("--out") : "";
    if (!outDir.empty()) {
        std::error_code error;
        // Made before the search so that an unusable folder is found before time is spent on
        // levels. A folder that already exists is no error.
        std::filesystem::create_directories(outDir, error);
        if (error) {
            _err << outDir << ": cannot make the folder: " << error.message() << '\n';
            return EXIT_PROBLEM;
        }
    }

    // One generator serves all the levels, so its random sequence runs on instead of starting
    // again from the seed for each. Its constructor throws std::invalid_argument for options that
    // cannot make a level, which Run reports as a usage error.
    LevelGenerator generator(options, [&](const std::string& line) { _err << line << '\n'; });
    for (long long i = 0; i < count; ++i) {
        // With "--first-number 11" and "--count 3" the levels are numbered 11, 12 and 13. The
        // number is also the file's name under --out.
        const int number = firstNumber + static_cast<int>(i);
        _err << "level " << (i + 1) << " of " << count << "...\n";
        const std::optional<LevelGenerator::GeneratedLevel> level = generator.Next();
        // The run stops at the first level that cannot be found, rather than leaving a hole in the
        // numbering.
        if (!level) {
            _err << "no level of " << options.MinMoves << " to " << options.MaxMoves
                 << " moves found in " << options.MaxCandidates << " candidates\n";
            return EXIT_PROBLEM;
        }
        // "S" takes the solver's own proof, so a generated level is stored with a shortest
        // solution from the start.
        nlohmann::json object = {{"N", number},
                                 {"WI", worldID},
                                 {"NR", options.NbRows},
                                 {"NC", options.NbCols},
                                 {"GM", level->Goal},
                                 {"SM", level->Start},
                                 {"S", level->Proof.ShortestSolution.Serialize()}};
        if (outDir.empty()) {
            _out << LevelFile::Format(object) << '\n';
            continue;
        }
        const std::string path = (std::filesystem::path(outDir) / std::to_string(number)).string();
        // An existing file ends the run instead of being skipped; files written earlier in the run
        // remain.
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

int LevelsTool::Render(const std::vector<std::string>& args) {
    const Arguments parsed = Arguments::Parse(args, {}, {"--assets"});
    if (parsed.Positional.size() != 2) {
        return Usage("render needs FILE and OUT.png");
    }
    const std::string& path = parsed.Positional[0];
    const std::string assets =
        parsed.Values.count("--assets") ? parsed.Values.at("--assets")
                                         : engine::InstallPaths::AssetsFolder(QUOXLE_ASSETS_DIR).string();
    // Catching std::exception here keeps a bad level file from reaching Run as a usage error. The
    // message starts with the level's path even when the resources or the picture are at fault.
    try {
        const LevelFile file = LevelFile::Read(path);
        LevelPicture::Render(file.Level, assets, parsed.Positional[1]);
    } catch (const std::exception& error) {
        _err << path << ": " << error.what() << '\n';
        return EXIT_PROBLEM;
    }
    _out << parsed.Positional[1] << ": written\n";
    return EXIT_OK;
}
