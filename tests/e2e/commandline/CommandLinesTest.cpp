/*
 * Holds three programs to the same command-line manners. Each Program row supplies the arguments
 * for one program, and the parameterised test runs it for help, version, an unknown option, a
 * missing value and the --opt=value form. Start keeps standard output and standard error apart in
 * two files, so that ExpectRefusal can check each on its own. A separate test covers the end of
 * options for quoxle-levels.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/CommandRun.h"
#include "support/TempFolder.h"

namespace {

struct Program {
    std::string Name;
    std::string Path;
    // Arguments before the option under test (a subcommand).
    std::string Before;
    // Ends with an option given without its value.
    std::string MissingValue;
    // --opt=value forms that must work, and what standard output then holds.
    std::string EqualsForm;
    std::string EqualsOutput;
};

struct ProgramRun {
    int Status;
    std::string Out;
    std::string Err;
};

// A file that cannot be opened reads as empty text.
std::string Slurp(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class CommandLinesTest : public testing::TestWithParam<Program> {
protected:
    ProgramRun Start(const std::string& arguments) {
        const std::filesystem::path out = _folder.Path() / "out";
        const std::filesystem::path err = _folder.Path() / "err";
        // The shell empties both files before each run, so nothing from an earlier Start in the
        // same test remains.
        const CommandResult result =
            RunCommand("cd '" + _folder.Path().string() + "' && '" + GetParam().Path + "' " +
                       arguments + " >'" + out.string() + "' 2>'" + err.string() + "'");
        return {result.exitCode, Slurp(out), Slurp(err)};
    }

    // A refusal: status 2, one line on standard error that names the program and the problem,
    // no usage, nothing on standard output.
    void ExpectRefusal(const ProgramRun& run, const std::string& named) {
        EXPECT_EQ(run.Status, 2) << run.Err;
        // rfind from position 0 can match only at the start, so this asks whether the message
        // begins with the program's name.
        EXPECT_EQ(run.Err.rfind(GetParam().Name + ": ", 0), 0u) << run.Err;
        EXPECT_NE(run.Err.find(named), std::string::npos) << run.Err;
        // Exactly one newline: a message that does not end its line gives 0, and added usage text
        // gives more than 1.
        EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1) << run.Err;
        EXPECT_EQ(run.Out, "");
    }

    quoxle_test::TempFolder _folder;
};

TEST_P(CommandLinesTest, SpeaksAsEveryProgramOnTheDesktop) {
    const Program& program = GetParam();
    const std::string before = program.Before.empty() ? "" : program.Before + " ";

    const ProgramRun help = Start(before + "--help");
    EXPECT_EQ(help.Status, 0);
    EXPECT_NE(help.Out.find("Usage: " + program.Name), std::string::npos) << help.Out;
    EXPECT_EQ(help.Err, "");

    // Asked without the subcommand, unlike the other runs.
    const ProgramRun version = Start("--version");
    EXPECT_EQ(version.Status, 0);
    EXPECT_EQ(version.Out, program.Name + " " + QUOXLE_VERSION + "\n");

    ExpectRefusal(Start(before + "--no-such-option"), "--no-such-option");
    // Takes the text after the last space: "--world 1 --count 1 --moves" gives "--moves". Without
    // a space, as in "--seed", rfind returns npos, and adding 1 wraps to 0, so the whole text is
    // taken.
    const std::string lastOption = program.MissingValue.substr(program.MissingValue.rfind(' ') + 1);
    ExpectRefusal(Start(before + program.MissingValue), lastOption);

    const ProgramRun equals = Start(before + program.EqualsForm);
    EXPECT_EQ(equals.Status, 0) << equals.Err;
    EXPECT_NE(equals.Out.find(program.EqualsOutput), std::string::npos) << equals.Out;
}

INSTANTIATE_TEST_SUITE_P(
    Programs, CommandLinesTest,
    testing::Values(
        Program{"quoxle", QUOXLE_GAME, "", "--seed",
                "--headless --offline --frames=1 --data-dir=data --screenshot=shot.png", ""},
        Program{"quoxle-server", QUOXLE_SERVER, "", "--threads",
                "--db=sqlite:levels.db --explain --threads=1", "levels"},
        Program{"quoxle-levels", QUOXLE_LEVELS, "generate", "--world 1 --count 1 --moves",
                "--world=1 --count=1 --moves=2 --rows=3 --cols=3 --ships=2 --seed=7", "\"WI\":1"}),
    [](const testing::TestParamInfo<Program>& info) {
        // GoogleTest allows only letters, digits and underscores in these names, so
        // "quoxle-server" becomes "quoxle_server".
        std::string name = info.param.Name;
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

// After "--" a name that looks like an option is a file.
TEST(CommandLinesEndTest, TakesWhatFollowsTheEndOfOptionsAsFiles) {
    quoxle_test::TempFolder folder;
    const CommandResult run = RunCommand("cd '" + folder.Path().string() +
                                         "' && '" QUOXLE_LEVELS "' validate -- --prove 2>&1");
    // Status 1 is the failure to open the file; a refused option would give 2.
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("--prove: cannot open the file"), std::string::npos) << run.output;
}

}  // namespace
