/*
 * Checks what LevelFileValidator reports for level files written into a temporary folder. One
 * valid level text serves as the base: it must pass unchanged, and each broken case swaps one
 * piece of it and expects a certain phrase among the problems. The folder and file names count as
 * well, since they have to agree with the world and number inside the file. A separate level
 * covers black holes in world 1.
 */
#include <gtest/gtest.h>

#include <string>

#include "TempDirectory.h"
#include "tools/levels/LevelFileValidator.h"

namespace {

// A valid world 3 level of 4 x 3 cells.
const char* const VALID =
    R"({"N":5,"WI":3,"NR":4,"NC":3,"GM":"t.. 2.1....t","SM":"2.....1.....","S":"R0U1"})";

// Only the first occurrence is replaced. A text that is not found fails the test, so a case cannot
// quietly run on the unchanged level.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// Name also becomes the end of the test's name, so it must be unique and hold only letters and
// digits. Problem is just a part of the expected message.
struct BrokenLevelCase {
    const char* Name;
    const char* From;  // replaced in VALID
    const char* To;
    const char* Problem;
};

class LevelFileValidatorBrokenTests : public testing::TestWithParam<BrokenLevelCase> {};

}  // namespace

TEST(LevelFileValidatorTests, AcceptsAValidLevelAndProvesItsSolutionShortest) {
    TempDirectory folder;
    const LevelFileValidator validator({true, {}});
    // The path has to be World3/5 because VALID states "WI" 3 and "N" 5.
    EXPECT_EQ(validator.Validate(folder.Write("World3/5", VALID)), std::vector<std::string>{});
}

TEST_P(LevelFileValidatorBrokenTests, ReportsTheProblem) {
    const BrokenLevelCase& c = GetParam();
    TempDirectory folder;
    const std::string path = folder.Write("World3/5", Replace(VALID, c.From, c.To));
    const std::vector<std::string> problems = LevelFileValidator({true, {}}).Validate(path);
    ASSERT_FALSE(problems.empty());
    bool found = false;
    // One edit can cause several problems, so the phrase may stand in any of them. Turning "WI"
    // into 2, for instance, makes the teleports illegal and also contradicts the World3 folder.
    for (const std::string& problem : problems) {
        found = found || problem.find(c.Problem) != std::string::npos;
    }
    EXPECT_TRUE(found) << testing::PrintToString(problems);
}

// Edits are chosen to leave the rest of the level plausible. A board of 6 x 2 still has the 12
// cells of 4 x 3, so the matrix texts keep a fitting length. L0L0U1 still solves the level, since
// two steps left in a row of three end where one step right does, but it takes three moves instead
// of two.
INSTANTIATE_TEST_SUITE_P(
    Cases, LevelFileValidatorBrokenTests,
    testing::Values(
        BrokenLevelCase{"NotJson", R"("NR":4)", R"("NR":4 4)", "not JSON"},
        BrokenLevelCase{"MissingSolution", R"(,"S":"R0U1")", "", "does not read"},
        BrokenLevelCase{"NumberOfAnotherFile", R"("N":5)", R"("N":6)", "\"N\" is 6"},
        BrokenLevelCase{"WorldOfAnotherFolder", R"("WI":3)", R"("WI":2)", "\"WI\" is 2"},
        BrokenLevelCase{"UnknownTutorial", R"("S")", R"("T":3,"S")", "\"T\" is 3"},
        BrokenLevelCase{"TooFewColumns", R"("NR":4,"NC":3)", R"("NR":6,"NC":2)", "6 x 2"},
        BrokenLevelCase{"GoalTextTooLong", R"(t.. 2.1....t")", R"(t.. 2.1....t.")",
                        "the goal matrix has 13 characters"},
        BrokenLevelCase{"ColourTheEditorCannotPaint", "2.....1", "7.....1",
                        "holds '7', which is not an alien"},
        BrokenLevelCase{"OneShip", "t.. 2.1....t", "t.. 2......t", "1 ships"},
        BrokenLevelCase{"ThreeTeleports", "t.. 2.1....t", "t.. 2.1...tt", "3 teleport"},
        BrokenLevelCase{"TeleportsOutsideWorld3", R"({"N":5,"WI":3)", R"({"N":5,"WI":2)",
                        "holds 't', which this world's editor cannot paint"},
        BrokenLevelCase{"AliensDoNotMatchShips", "2.....1", "2.....2",
                        "colour 2 has 2 aliens for 1 ships"},
        BrokenLevelCase{"AlienOnBlackhole", "2.....1.....", "...2..1.....",
                        "starts on the black hole"},
        BrokenLevelCase{"AlreadySolved", "2.....1.....", "....2.1.....",
                        "already stand in their ships"},
        BrokenLevelCase{"SolutionDoesNotSolve", "R0U1", "R0U2", "does not solve the level"},
        BrokenLevelCase{"SolutionLongerThanShortest", "R0U1", "L0L0U1", "the shortest has 2"}),
    [](const testing::TestParamInfo<BrokenLevelCase>& info) { return info.param.Name; });

// Apart from its black hole the level is in order: D2 brings the alien from row 1, column 2 down
// to the ship in row 0. That is why exactly one problem is expected.
TEST(LevelFileValidatorTests, BlackHolesNeedWorld2) {
    TempDirectory folder;
    const std::string path = folder.Write(
        "World1/3", R"({"N":3,"WI":1,"NR":3,"NC":3,"GM":"1 1......","SM":"1....1...","S":"D2"})");
    const std::vector<std::string> problems = LevelFileValidator({false, {}}).Validate(path);
    // This must be an ASSERT, because the next check reads problems[0].
    ASSERT_EQ(problems.size(), 1u) << testing::PrintToString(problems);
    EXPECT_NE(problems[0].find("' ' (black hole), which this world's editor cannot paint"),
              std::string::npos)
        << problems[0];
}
