/*
 * Runs the levels tool inside the test process with its output caught in strings, and checks the
 * exit code, the messages and the files left on disk. The exit codes keep three outcomes apart:
 * success, a problem with the files or the work asked for, and a command line the tool does not
 * accept. Tests that need files write small levels to a temporary folder, so the shipped levels
 * are not involved. Some run the tool again in the same folder, where the later run meets what the
 * earlier one left.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "TempDirectory.h"
#include "tools/levels/LevelFile.h"
#include "tools/levels/LevelPicture.h"
#include "tools/levels/LevelsTool.h"

namespace {

struct ToolRun {
    int ExitCode;
    std::string Out;
    std::string Err;
};

// Each run gets its own streams, so the text of one run cannot mix with that of the next; a later
// run sees an earlier one through the files on disk.
ToolRun RunTool(const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    const int code = LevelsTool(out, err).Run(args);
    return {code, out.str(), err.str()};
}

// Shortest solutions take two moves; the stored one takes three.
const char* const LONG_SOLUTION =
    R"({"N":2,"WI":1,"NR":3,"NC":3,"GM":"...01....","SM":"01.......","S":"D0D0U1","X":7})";

}  // namespace

TEST(LevelsToolTests, RefusesBadCommandLinesInOneLine) {
    // The type is spelled out because nested braces alone give the loop nothing to deduce. Among
    // the refusals, worlds 0 and 4 lie either side of 1 to 3, "5-3" runs backwards, and a limit of
    // 0 is as bad as one that is no number.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {},
             {"frobnicate"},
             {"validate"},
             {"solve", "a", "b"},
             {"solve", "--max-states", "many", "a"},
             {"generate", "--world", "1"},
             {"generate", "--world", "4", "--count", "1"},
             {"generate", "--world", "1", "--count", "1", "--difficulty", "extreme"},
             {"render", "a"},
             {"render", "a", "b.png", "--assets"},
             {"generate", "--world", "0", "--count", "1"},
             {"generate", "--world", "1", "--count", "0"},
             {"generate", "--world", "1", "--count", "1", "--moves", "5-3"},
             {"validate", "--max-states=0", "a"},
         }) {
        const ToolRun run = RunTool(args);
        EXPECT_EQ(run.ExitCode, LevelsTool::EXIT_USAGE) << testing::PrintToString(args);
        // rfind from position 0 can match at the very start alone, so this asks that the message
        // begins with the tool's name.
        EXPECT_EQ(run.Err.rfind("quoxle-levels: ", 0), 0u) << run.Err;
        EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1) << run.Err;
        EXPECT_EQ(run.Out, "");
    }
    // Asked for, help is the answer, not an error; each command has its own.
    const ToolRun help = RunTool({"--help"});
    EXPECT_EQ(help.ExitCode, LevelsTool::EXIT_OK);
    EXPECT_NE(help.Out.find("validate"), std::string::npos) << help.Out;
    EXPECT_EQ(help.Err, "");
    const ToolRun validateHelp = RunTool({"validate", "--help"});
    EXPECT_EQ(validateHelp.ExitCode, LevelsTool::EXIT_OK);
    EXPECT_NE(validateHelp.Out.find("--prove"), std::string::npos) << validateHelp.Out;
    // --difficulty is an option of generate, so the help of validate must leave it out.
    EXPECT_EQ(validateHelp.Out.find("--difficulty"), std::string::npos) << validateHelp.Out;
}

TEST(LevelsToolTests, ValidateReportsEachProblemOnItsOwnLineAndFails) {
    TempDirectory folder;
    const std::string good = folder.Write("World1/2", LONG_SOLUTION);
    const std::string bad = folder.Write("World1/3", "{\"N\":3}");
    const std::string missing = folder.Path("World1/4");
    const ToolRun run = RunTool({"validate", good, bad, missing});
    EXPECT_EQ(run.ExitCode, LevelsTool::EXIT_PROBLEM);
    // The good file must go unnamed. Its path is no part of the other two, so their messages
    // cannot match it by accident.
    EXPECT_EQ(run.Err.find(good), std::string::npos) << run.Err;
    EXPECT_NE(run.Err.find(bad + ": the level does not read"), std::string::npos) << run.Err;
    EXPECT_NE(run.Err.find(missing + ": cannot open the file"), std::string::npos) << run.Err;
    // Checking goes on after a bad file: all three are counted, and the exit code reports the two
    // failures together.
    EXPECT_NE(run.Out.find("3 level file(s) checked, 2 problem(s)"), std::string::npos);

    EXPECT_EQ(RunTool({"validate", good}).ExitCode, LevelsTool::EXIT_OK);
    // Proving finds the stored solution too long.
    EXPECT_EQ(RunTool({"validate", "--prove", good}).ExitCode, LevelsTool::EXIT_PROBLEM);
}

TEST(LevelsToolTests, ValidateRefusesASecondTutorialLevel) {
    TempDirectory folder;
    // Both files hold this same text with the tutorial key "T". The rule spans the files of one
    // run, so the tool has to remember the first file to blame the second.
    const std::string text = R"({"N":1,"WI":1,"NR":3,"NC":3,"GM":"...01....","SM":"01.......",)"
                             R"("S":"U0U1","T":1})";
    const std::string first = folder.Write("World1/1", text);
    const std::string second = folder.Write("elsewhere/level", text);
    const ToolRun run = RunTool({"validate", first, second});
    EXPECT_EQ(run.ExitCode, LevelsTool::EXIT_PROBLEM);
    EXPECT_NE(run.Err.find(second + ": a second level carries \"T\""), std::string::npos)
        << run.Err;
}

TEST(LevelsToolTests, SolveWritesAShorterSolutionAndKeepsEverythingElse) {
    TempDirectory folder;
    const std::string path = folder.Write("World1/2", LONG_SOLUTION);
    const ToolRun first = RunTool({"solve", "--write", path});
    ASSERT_EQ(first.ExitCode, LevelsTool::EXIT_OK) << first.Err;
    EXPECT_NE(first.Out.find("(2 moves), proven with"), std::string::npos) << first.Out;
    EXPECT_NE(first.Out.find("the stored solution \"D0D0U1\" is longer"), std::string::npos);
    const LevelFile written = LevelFile::Read(path);
    // D0D0 turns a column of three cells two steps down, which wraps round to where a single U0
    // puts it, so U0U1 does in 2 moves what the stored solution does in 3.
    EXPECT_EQ(written.Level.Solution.NbMoves(), 2);
    // "S" is the one value meant to change, so the extra key "X" must outlive the rewrite.
    EXPECT_EQ(written.Object["X"], 7);
    EXPECT_EQ(written.Level.StartMatrix.Serialize(), "01.......");

    // A stored shortest solution is never replaced, even by another of the same length.
    const ToolRun second = RunTool({"solve", "--write", path});
    EXPECT_NE(second.Out.find("already a shortest one"), std::string::npos) << second.Out;
    EXPECT_EQ(second.Out.find("as \"S\""), std::string::npos) << second.Out;
}

TEST(LevelsToolTests, SolveReportsTheLimitThatStoppedIt) {
    TempDirectory folder;
    const std::string path = folder.Write("World1/2", LONG_SOLUTION);
    // Three states are too few to prove a shortest solution here. The command line itself is fine,
    // so this is a problem and not a usage error.
    const ToolRun run = RunTool({"solve", "--max-states", "3", path});
    EXPECT_EQ(run.ExitCode, LevelsTool::EXIT_PROBLEM);
    EXPECT_NE(run.Err.find("stopped at the limit of 3 states"), std::string::npos) << run.Err;
}

TEST(LevelsToolTests, GenerateWritesValidLevelsAndNeverOverwrites) {
    TempDirectory folder;
    // Path("") names the test's own folder. --out and its value must stay last, as the runs below
    // replace the value through back(). With --first-number 7 and --count 2 the files are called 7
    // and 8.
    const std::vector<std::string> generate = {"generate",
                                               "--world",
                                               "3",
                                               "--count",
                                               "2",
                                               "--moves",
                                               "3-4",
                                               "--rows",
                                               "4",
                                               "--cols",
                                               "4",
                                               "--ships",
                                               "3",
                                               "--blackholes",
                                               "1",
                                               "--first-number",
                                               "7",
                                               "--out",
                                               folder.Path("")};
    const ToolRun run = RunTool(generate);
    ASSERT_EQ(run.ExitCode, LevelsTool::EXIT_OK) << run.Err;
    // Progress goes to the error stream, so text in Err does not mean that a generate run failed.
    EXPECT_NE(run.Err.find("level 2 of 2"), std::string::npos) << run.Err;
    // With --prove a stored solution that is too long would fail, so this also checks that the
    // generated levels carry shortest ones.
    const ToolRun validate = RunTool({"validate", "--prove", folder.Path("7"), folder.Path("8")});
    EXPECT_EQ(validate.ExitCode, LevelsTool::EXIT_OK) << validate.Err;

    // The same command aims at 7 and 8 again, which exist by now.
    const ToolRun again = RunTool(generate);
    EXPECT_EQ(again.ExitCode, LevelsTool::EXIT_PROBLEM);
    EXPECT_NE(again.Err.find("exists, not overwritten"), std::string::npos) << again.Err;

    // A missing --out folder is made; one that cannot be made is reported.
    std::vector<std::string> intoMissingFolder = generate;
    intoMissingFolder.back() = folder.Path("missing/folder");
    const ToolRun missing = RunTool(intoMissingFolder);
    EXPECT_EQ(missing.ExitCode, LevelsTool::EXIT_OK) << missing.Err;
    EXPECT_TRUE(std::filesystem::exists(folder.Path("missing/folder/7")));

    std::vector<std::string> underAFile = generate;
    // The parent is a plain file here, so no folder can be made below it, whatever the user's
    // rights.
    underAFile.back() = folder.Write("file", "") + "/folder";
    const ToolRun blocked = RunTool(underAFile);
    EXPECT_EQ(blocked.ExitCode, LevelsTool::EXIT_PROBLEM);
    EXPECT_NE(blocked.Err.find("cannot make the folder"), std::string::npos) << blocked.Err;
}

TEST(LevelsToolTests, RenderWritesAPngOfBothBoards) {
    TempDirectory folder;
    const std::string level = folder.Write("World1/2", LONG_SOLUTION);
    const std::string picture = folder.Path("level.png");
    ASSERT_EQ(RunTool({"render", level, picture}).ExitCode, LevelsTool::EXIT_OK);
    std::ifstream in(picture, std::ios::binary);
    // Filled with zeros first, so a file shorter than 24 bytes leaves zeros behind and fails the
    // checks below instead of reading past the end.
    std::string header(24, '\0');
    in.read(header.data(), 24);
    // Byte 0 of a PNG is not a letter; the name follows in bytes 1 to 3.
    ASSERT_EQ(header.substr(1, 3), "PNG");
    // The casts matter: where char is signed, a byte of 0x80 or more would turn negative and spoil
    // the higher bits. Bytes 0, 0, 4, 0 give 4 << 8 = 1024.
    auto bigEndian = [&](int at) {
        return (static_cast<unsigned char>(header[at]) << 24) |
               (static_cast<unsigned char>(header[at + 1]) << 16) |
               (static_cast<unsigned char>(header[at + 2]) << 8) |
               static_cast<unsigned char>(header[at + 3]);
    };
    // A PNG starts with 8 signature bytes, then the length and the type of the IHDR chunk, 4 bytes
    // each, so the width is at 16 and the height at 20.
    EXPECT_EQ(bigEndian(16), LevelPicture::PIXEL_WIDTH);
    EXPECT_EQ(bigEndian(20), LevelPicture::PIXEL_HEIGHT);

    EXPECT_EQ(RunTool({"render", folder.Path("missing"), picture}).ExitCode,
              LevelsTool::EXIT_PROBLEM);
}

// Each refusal names what is wrong, fails, and leaves the disk as it was.
TEST(LevelsToolTests, RefusesWhatItCannotDoAndTouchesNothing) {
    TempDirectory folder;
    const std::string level = folder.Write("World1/2", LONG_SOLUTION);

    const ToolRun intoMissingFolder =
        RunTool({"render", level, folder.Path("no/such/folder/level.png")});
    EXPECT_NE(intoMissingFolder.ExitCode, LevelsTool::EXIT_OK);
    EXPECT_NE(intoMissingFolder.Err.find("no folder"), std::string::npos) << intoMissingFolder.Err;
    // Looks for the topmost missing folder, so a path made halfway would be noticed too.
    EXPECT_FALSE(std::filesystem::exists(folder.Path("no")));

    const ToolRun notPng = RunTool({"render", level, folder.Path("level.jpg")});
    EXPECT_NE(notPng.ExitCode, LevelsTool::EXIT_OK);
    EXPECT_NE(notPng.Err.find(".png"), std::string::npos) << notPng.Err;
    EXPECT_FALSE(std::filesystem::exists(folder.Path("level.jpg")));

    // Read-only is the owner's word, also to root, who could write it anyway.
    std::filesystem::permissions(level, std::filesystem::perms::owner_read |
                                            std::filesystem::perms::group_read |
                                            std::filesystem::perms::others_read);
    // Solve has a shorter solution to store for this level, so a write would show as a changed "S"
    // below.
    const ToolRun readOnly = RunTool({"solve", "--write", level});
    EXPECT_EQ(readOnly.ExitCode, LevelsTool::EXIT_PROBLEM);
    EXPECT_NE(readOnly.Err.find("read-only"), std::string::npos) << readOnly.Err;
    EXPECT_EQ(LevelFile::Read(level).Level.Solution.Serialize(), "D0D0U1");

    // "3x" begins with a number, so the whole word has to be checked, not just its leading digits.
    const ToolRun badMoves = RunTool({"generate", "--world", "1", "--count", "1", "--moves", "3x"});
    EXPECT_EQ(badMoves.ExitCode, LevelsTool::EXIT_USAGE);
    EXPECT_NE(badMoves.Err.find("--moves"), std::string::npos) << badMoves.Err;
    EXPECT_EQ(badMoves.Out, "");
}

TEST(LevelsToolTests, ReadsAByteOrderMarkAndPlacesAnErrorOnce) {
    TempDirectory folder;
    // EF BB BF is the UTF-8 byte order mark, which some editors put before the text. The
    // std::string is needed because two character pointers cannot be added.
    const std::string marked =
        folder.Write("World1/2", "\xEF\xBB\xBF" + std::string(LONG_SOLUTION));
    const ToolRun withMark = RunTool({"validate", marked});
    EXPECT_EQ(withMark.ExitCode, LevelsTool::EXIT_OK) << withMark.Err;

    // The colon after "WI" is missing, on the second line of the text.
    const std::string broken = folder.Write("World1/3", "{\"N\":3,\n  \"WI\" 1}");
    const ToolRun run = RunTool({"validate", broken});
    EXPECT_EQ(run.ExitCode, LevelsTool::EXIT_PROBLEM);
    const std::size_t line = run.Err.find("line 2");
    ASSERT_NE(line, std::string::npos) << run.Err;
    // Searching on from just past the first hit shows that the place is told once and not repeated
    // in further words about a line.
    EXPECT_EQ(run.Err.find("line", line + 1), std::string::npos) << run.Err;
}
