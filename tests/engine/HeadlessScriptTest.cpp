/*
 * Checks how a text script becomes the flat command list that a headless run works through. One
 * script line may expand into several commands, so the tests look at positions in the list as well
 * as at the values. Bad input is checked by its exact message, and the shortcut that builds a
 * script from a frame count and a file name is held to the same list form.
 */
#include "engine/HeadlessScript.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

using Type = HeadlessScript::Command::Type;

TEST(HeadlessScriptTest, CommandsExpandIntoFramesAndTouches) {
    HeadlessScript script = HeadlessScript::Parse(
        "# a comment\n"
        "\n"
        "wait 0.5   # thirty frames\n"
        "frames 2\n"
        "tap 10 -20\n"
        "drag 0 0 30 0 0.05\n"
        "key back\n"
        "screenshot shots/a b.png\n"
        "quit\n");
    const auto& c = script.GetCommands();
    // The nine lines give 1 (wait) + 1 (frames) + 3 (tap) + 8 (drag) + 1 + 1 + 1 = 16 commands;
    // the comment and the blank line give none.
    ASSERT_EQ(c.size(), 16u);
    EXPECT_EQ(c[0].frames, 30);
    EXPECT_EQ(c[1].frames, 2);
    EXPECT_EQ(c[2].type, Type::Down);
    EXPECT_EQ(c[2].position, (Vec2{10, -20}));
    EXPECT_EQ(c[3].frames, 1);
    EXPECT_EQ(c[4].type, Type::Up);
    // The drag: down, then three frames each followed by a move, then up at the end.
    EXPECT_EQ(c[5].type, Type::Down);
    EXPECT_EQ(c[7].type, Type::Move);
    // At 60 frames a second 0.05 s is three frames, so the 30 units are covered in steps of 10:
    // the moves sit at indices 7, 9 and 11.
    EXPECT_EQ(c[7].position, (Vec2{10, 0}));
    EXPECT_EQ(c[11].position, (Vec2{30, 0}));
    EXPECT_EQ(c[12].type, Type::Up);
    EXPECT_EQ(c[13].key, Key::Escape);
    // The file name runs to the end of the line, so it may contain spaces.
    EXPECT_EQ(c[14].file, "shots/a b.png");
    EXPECT_EQ(c[15].type, Type::Quit);
    // Comments and blank lines count towards the line number, so messages match what an editor
    // shows.
    EXPECT_EQ(c[15].line, 9);
}

TEST(HeadlessScriptTest, BadLinesAreNamed) {
    struct Case {
        const char* text;
        const char* message;
    };
    // The nan case needs its own check in the parser: every comparison with NaN is false, so a
    // test for negative values would let it through.
    const Case cases[] = {
        {"jump", "script line 1: unknown command 'jump'"},
        {"wait", "script line 1: expected a number of seconds"},
        {"wait -1", "script line 1: a wait cannot be negative"},
        {"\nframes 1.5", "script line 2: frames must be a whole number"},
        {"tap 1", "script line 1: expected Y"},
        {"tap 1 2 3", "script line 1: unexpected '3'"},
        {"key f1", "script line 1: unknown key 'f1'"},
        {"screenshot", "script line 1: screenshot needs a file name"},
        {"wait nan", "script line 1: expected a number of seconds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            HeadlessScript::Parse(c.text);
            // Without this, a bad line that parses without throwing would pass unnoticed.
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST(HeadlessScriptTest, FramesAndScreenshotOptionsBecomeAScript) {
    HeadlessScript script = HeadlessScript::ForFrames(60, "out.png");
    const auto& c = script.GetCommands();
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[0].frames, 60);
    EXPECT_EQ(c[1].file, "out.png");
    EXPECT_EQ(c[2].type, Type::Quit);
    // An empty file name leaves the screenshot out: just the frames and the quit remain.
    EXPECT_EQ(HeadlessScript::ForFrames(5, "").GetCommands().size(), 2u);
}

}  // namespace
}  // namespace engine
