/*
 * Checks the path of text from markup to glyph boxes and on to labels and buttons, with a box font
 * whose round numbers let the expected positions be worked out by hand. Markup is parsed into
 * runs, TextLayout places the runs' glyphs in lines, and the labels build on that. The fixture
 * registers the font by name before each test, because labels look it up as "Box", and clears the
 * registry afterwards. In the sums below a letter advances 10, a space 6, and a glyph's box begins
 * 1 to the right of its pen position.
 */
#include <gtest/gtest.h>

#include "TestAssets.h"
#include "engine/Label.h"
#include "engine/RichTextLabel.h"
#include "engine/RichTextMarkup.h"
#include "engine/Stage.h"
#include "engine/TextLayout.h"

namespace engine {
namespace {

class TextTest : public ::testing::Test {
protected:
    std::shared_ptr<BitmapFont> font = test::MakeBoxFont();
    void SetUp() override { BitmapFont::Add("Box", font); }
    void TearDown() override { BitmapFont::Reset(); }
};

// The line break yields no glyph, so six characters give five boxes. The V's pen position is 14 +
// 10 - 4 = 20 and its box begins at 21, which shows that kerning moves the second letter of the
// pair.
TEST_F(TextTest, LayoutMeasuresLinesAppliesKerningAndAlignsThem) {
    TextLayout layout = TextLayout::Build(*font, {TextRun{"AV\nabc"}}, 0, TextAlignment::Right);
    EXPECT_EQ(layout.GetLineCount(), 2);
    EXPECT_FLOAT_EQ(layout.GetWidth(), 30);  // "abc"; "AV" is 20 - 4
    EXPECT_FLOAT_EQ(layout.GetHeight(), 40);
    const auto& glyphs = layout.GetGlyphs();
    ASSERT_EQ(glyphs.size(), 5u);
    EXPECT_FLOAT_EQ(glyphs[0].box.x, 30 - 16 + 1);  // right-aligned: the line starts at 14
    EXPECT_FLOAT_EQ(glyphs[1].box.x, 14 + 6 + 1);
    EXPECT_FLOAT_EQ(glyphs[0].box.y, 4);   // capitals stand on the baseline at 16
    EXPECT_FLOAT_EQ(glyphs[2].box.y, 28);  // small letters of line 2: 20 + 16 - 8
}

// A maximum of 0 means no wrapping. The limit is inclusive: two words are exactly 46 wide and
// share a line at 46, while at 45 each word gets its own. Blank lines count, and empty text still
// has one line.
TEST_F(TextTest, WrapsBetweenWordsAtTheMaximumWidth) {
    struct Case {
        const char* text;
        float maxWidth;
        int lines;
    };
    const Case cases[] = {
        {"aa aa aa", 0, 1},    {"aa aa aa", 60, 2},  // 20 + 6 + 20 = 46 fits, 72 does not
        {"aa aa aa", 46, 2},   {"aa aa aa", 45, 3},
        {"aaaaaaaaaa", 30, 1},  // a long word overflows rather than breaking
        {"aa\n\naa", 0, 3},    {"", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + std::to_string(c.maxWidth));
        EXPECT_EQ(TextLayout::Build(*font, {TextRun{c.text}}, c.maxWidth, TextAlignment::Left)
                      .GetLineCount(),
                  c.lines);
    }
}

TEST_F(TextTest, Utf8IsDecodedAndBadBytesBecomeReplacementCharacters) {
    EXPECT_EQ(TextLayout::DecodeUtf8("é!"), U"é!");
    // The literal is split because "\xffb" would be read as one long hex escape.
    EXPECT_EQ(TextLayout::DecodeUtf8("a\xff"
                                     "b"),
              U"a\uFFFDb");
    // The first two bytes of a three-byte sequence, cut short: each byte gets its own replacement
    // character.
    EXPECT_EQ(TextLayout::DecodeUtf8("\xe2\x82"), U"\uFFFD\uFFFD");
}

// A layout of empty text still counts one line, but a label reports height 0 for it. An unknown
// font gives height 0 as well instead of failing.
TEST_F(TextTest, LabelSizeIsItsTextBlockAndEmptyTextHasNoHeight) {
    Label label("Box", "Hello");
    EXPECT_FLOAT_EQ(label.GetTextWidth(), 50);
    EXPECT_FLOAT_EQ(label.GetTextHeight(), 20);
    label.SetText("");
    EXPECT_FLOAT_EQ(label.GetTextHeight(), 0);
    Label missing("NoSuchFont", "x");
    EXPECT_FLOAT_EQ(missing.GetTextHeight(), 0);
}

// The inner style changes only the colour and keeps the outer scale of 0.5; closing it brings the
// outer style back for "d". The unknown b tags vanish without splitting the run, and the lone "<"
// stays as text. Both kinds of quotes and both cases of hex digits are accepted.
TEST_F(TextTest, MarkupStylesNestAndUnknownOrBrokenTagsDegradeToText) {
    RichTextMarkup m = RichTextMarkup::Parse(
        "a<style text-scale='0.5' text-color='#FF0000'>b<style text-color=\"#00ff00\">c</style>"
        "d</style>&lt;e&gt;<br/>f<b>g</b> 1 < 2");
    ASSERT_EQ(m.runs.size(), 5u);
    EXPECT_EQ(m.runs[0].text, "a");
    EXPECT_FLOAT_EQ(m.runs[1].scale, 0.5f);
    EXPECT_EQ(m.runs[1].color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(m.runs[2].text, "c");
    EXPECT_FLOAT_EQ(m.runs[2].scale, 0.5f);
    EXPECT_EQ(m.runs[2].color, (Color{0, 1, 0, 1}));
    EXPECT_EQ(m.runs[3].text, "d");
    EXPECT_EQ(m.runs[4].text, "<e>\nfg 1 < 2");
    EXPECT_FLOAT_EQ(m.runs[4].scale, 1.0f);
}

TEST_F(TextTest, AWordRunningAcrossStylesWrapsWhole) {
    // "ab" + "cd" is one 40-wide word: it moves to the next line as a whole.
    RichTextMarkup m = RichTextMarkup::Parse("aaa ab<style text-color='#FF0000'>cd</style>");
    TextLayout layout = TextLayout::Build(*font, m.runs, 60, TextAlignment::Left);
    EXPECT_EQ(layout.GetLineCount(), 2);
    ASSERT_EQ(layout.GetGlyphs().size(), 7u);
    EXPECT_FLOAT_EQ(layout.GetGlyphs()[3].box.x, 1);
    EXPECT_FLOAT_EQ(layout.GetGlyphs()[5].box.x, 21);
}

TEST_F(TextTest, LinesWithSeveralScalesShareTheirBaseline) {
    RichTextMarkup m = RichTextMarkup::Parse("A<style text-scale='2'>A</style>");
    TextLayout layout = TextLayout::Build(*font, m.runs, 0, TextAlignment::Left);
    ASSERT_EQ(layout.GetGlyphs().size(), 2u);
    const Rect& small = layout.GetGlyphs()[0].box;
    const Rect& big = layout.GetGlyphs()[1].box;
    // Capitals stand on the baseline, so the bottoms of the 12 and 24 high boxes must meet. The
    // larger scale sets the line height: 2 x 20 = 40.
    EXPECT_FLOAT_EQ(small.y + small.height, big.y + big.height);
    EXPECT_FLOAT_EQ(layout.GetHeight(), 40);
}

class Target : public ActionTarget {
public:
    Target() {
        RegisterAction("CreateNewLevel", [this] { ++created; });
    }
    // How many times the action has run.
    int created = 0;
};

TEST_F(TextTest, EmbeddedButtonsCallTheirTargetsActionOnRelease) {
    auto stage = std::make_shared<Stage>(720, 1280);
    auto target = std::make_shared<Target>();
    auto label = std::make_shared<RichTextLabel>(
        "Box",
        "Make <button action='CreateNewLevel'>yours</button> <button action='Nope'>x</button>", 0,
        TextAlignment::Left);
    label->SetActionTarget(target);
    label->SetAnchor(0, 1);  // top-left corner at the origin
    stage->AddChild(label);
    ASSERT_EQ(label->GetButtons().size(), 2u);
    // "Make " is 46 wide; "yours" spans 46 to 96 on the first line.
    auto tap = [&](float x, float y) {
        // Stage coordinates start at the middle of the screen with y upwards, so (70, -10) becomes
        // pixel (430, 650), inside the first line.
        Vec2 pixel{360 + x, 640 - y};
        stage->TouchDown(0, pixel);
        stage->TouchUp(0, pixel);
    };
    tap(70, -10);
    // This lands on the plain word "Make", so the count below stays at 1.
    tap(20, -10);
    EXPECT_EQ(target->created, 1);
    // After "yours" ends at 96 and a space of 6, the "x" spans 102 to 112.
    tap(105, -10);  // an unknown action is logged, nothing else
    EXPECT_EQ(target->created, 1);
    // The label must not keep its target alive. The counter is gone too, so the last tap passes
    // simply by returning.
    target.reset();
    tap(70, -10);  // the target is gone: nothing to call
}

}  // namespace
}  // namespace engine
