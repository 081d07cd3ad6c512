/*
 * Feeds LevelValidator levels as JSON and checks both halves of its answer: the level it yields
 * when the rules hold, and the error text when they do not. A shared helper builds the JSON,
 * mostly around one small 3 by 3 board, so that a case differs from a valid level in little more
 * than the rule it breaks. Refusals are matched by a fragment of their text, which shows that the
 * intended rule refused the level and not another one.
 */
#include "server/LevelValidator.h"

#include <gtest/gtest.h>

namespace server {
namespace {

using nlohmann::json;

// The goal and start boards are texts of rows times cols characters, 9 by default. In the usual
// level R0 turns the first row right by one, wrapping round: ".01" becomes "1.0", then "01.",
// which is the goal.
json Level(int world, const std::string& goal, const std::string& start,
           const std::string& solution, int rows = 3, int cols = 3) {
    // A braced list of pairs that each begin with a text becomes a JSON object, not an array.
    return {{"WI", world}, {"NR", rows},    {"NC", cols},   {"GM", goal},
            {"SM", start}, {"S", solution}, {"CI", "1234"}, {"CN", "Maker"}};
}

TEST(LevelValidatorTest, AcceptsWhatTheEditorCanBuildInEachWorld) {
    // U1D1L0 moves column 1 and puts it back before L0 solves the board. In the black hole levels
    // D0 and D1 bring the ships into the first row by columns 0 and 1, clear of the hole at index
    // 2.
    const json valid[] = {
        Level(1, "01.......", ".01......", "R0R0"),
        Level(1, "01.......", ".01......", "U1D1L0"),
        // A black hole, avoided by the solution, from world 2 on.
        Level(2, "01 ......", "...01....", "D0D1"),
        Level(3, "01 ......", "...01....", "D0D1"),
        // Two teleports in world 3.
        Level(3, "01.t.t...", ".01......", "U2D2L0"),
        // The largest board.
        Level(1, "01" + std::string(75, '.'), ".01" + std::string(74, '.'), "U1D1L0", 11, 7),
    };
    for (const json& level : valid) {
        const LevelValidation validation = LevelValidator::Validate(level);
        EXPECT_TRUE(validation.level) << level.dump() << ": " << validation.error;
    }
    // R0R0 is four characters but two moves, hence the length of 2 below.
    const auto stored = LevelValidator::Validate(valid[0]).level;
    EXPECT_EQ(stored->solution, "R0R0");
    EXPECT_EQ(stored->solutionLength, 2);
    EXPECT_EQ(stored->creatorName, "Maker");
}

TEST(LevelValidatorTest, RefusesEveryBrokenRuleWithAReason) {
    // 16 ships and 5 dots make 21 characters; one more makes the 22 of an 11 by 2 board, so the
    // length is right and the two columns are at fault.
    const std::string sixteenShips = "0000111122223333" + std::string(5, '.');
    const struct {
        // L0 alone does solve the usual board, so only its length of one move can refuse it. L0L0
        // goes one step too far, and R0R0R0 brings a row of three back to its start.
        json level;
        const char* reason;
    } cases[] = {
        {json::array(), "object"},
        {Level(5, "01.......", ".01......", "R0R0"), "world"},
        // The announced world holds no levels yet.
        {Level(4, "01.......", ".01......", "R0R0"), "world"},
        {Level(1, "01.......", ".01......", "R0R0", 2, 3), "rows"},
        {Level(1, "01.......", ".01......", "R0R0", 3, 8), "rows"},
        {Level(1, "01......", ".01......", "R0R0"), "characters"},
        {Level(1, "01.......", ".01.......", "R0R0"), "characters"},
        {Level(1, "01 ......", "...01....", "D0D1"), "cannot paint"},
        {Level(2, "01.t.t...", ".01......", "R0R0"), "cannot paint"},
        {Level(1, "05.......", ".05......", "R0R0"), "cannot paint"},
        {Level(1, "01.x.....", ".01......", "R0R0"), "cannot paint"},
        {Level(3, "01.t.....", ".01......", "R0R0"), "teleport"},
        {Level(1, "0........", ".0.......", "R0R0"), "ships"},
        {Level(1, sixteenShips + "4", "." + sixteenShips, "R0R0", 11, 2), "rows"},
        {Level(1, "01.......", ".02......", "R0R0"), "aliens"},
        {Level(1, "01.......", ".0.1.....", "R0R0"), "solution"},
        {Level(1, "01.......", "t01......", "R0R0"), "not an alien"},
        {Level(2, "01 ......", "0.1......", "R0R0"), "black hole"},
        {Level(1, "01.......", "01.......", "R0R0"), "already"},
        {Level(1, "01.......", ".01......", "R0R0R0"), "does not solve"},
        {Level(1, "01.......", ".01......", "L0L0"), "does not solve"},
        {Level(1, "01.......", ".01......", "L5L5"), "does not solve"},
        {Level(1, "01.......", ".01......", "L"), "move text"},
        {Level(1, "01.......", ".01......", ""), "move text"},
        {Level(1, "01.......", ".01......", std::string(42, 'R')), "move text"},
        // A created level takes at least two moves, whatever a test found.
        {Level(1, "01.......", ".01......", "L0"), "2 to 20 moves"},
    };
    for (const auto& c : cases) {
        const LevelValidation validation = LevelValidator::Validate(c.level);
        EXPECT_FALSE(validation.level) << c.level.dump();
        // The reason must match too: a level refused by an earlier check would otherwise pass for
        // the wrong rule.
        EXPECT_NE(validation.error.find(c.reason), std::string::npos)
            << c.level.dump() << ": " << validation.error;
    }
    // Seventeen ships on a board that holds them.
    const std::string seventeen = "00001111222233334";
    // 17 ships and 4 dots fill the 21 places of a 7 by 3 board, so the size is valid and the ship
    // count is what gets refused.
    const auto many = LevelValidator::Validate(Level(
        1, seventeen + std::string(4, '.'), "." + seventeen + std::string(3, '.'), "R0R0", 7, 3));
    EXPECT_NE(many.error.find("ships"), std::string::npos) << many.error;
}

// The world and the sizes are whole JSON numbers: a fraction or a text is refused, not rounded.
TEST(LevelValidatorTest, RefusesSizesAndWorldsThatAreNotWholeNumbers) {
    const struct {
        const char* key;
        // The JSON type decides, not the value: 1.0 is refused although it equals 1.
        json value;
    } cases[] = {
        {"WI", 1.7}, {"WI", "1"}, {"WI", 1.0}, {"WI", true},
        {"NR", 3.4}, {"NR", "3"}, {"NC", 2.9}, {"NC", nullptr},
    };
    for (const auto& c : cases) {
        json level = Level(1, "01.......", ".01......", "R0R0");
        level[c.key] = c.value;
        const LevelValidation validation = LevelValidator::Validate(level);
        EXPECT_FALSE(validation.level) << level.dump();
        EXPECT_NE(validation.error.find(std::string("\"") + c.key + "\" must be a whole number"),
                  std::string::npos)
            << level.dump() << ": " << validation.error;
    }
}

TEST(LevelValidatorTest, ChecksTheCreatorFields) {
    json level = Level(1, "01.......", ".01......", "R0R0");
    level["CI"] = "12a";
    EXPECT_NE(LevelValidator::Validate(level).error.find("creator id"), std::string::npos);
    // Made valid again, so that the next error can only be about the name.
    level["CI"] = "12";
    level["CN"] = std::string(101, 'x');
    EXPECT_NE(LevelValidator::Validate(level).error.find("creator name"), std::string::npos);
}

}  // namespace
}  // namespace server
