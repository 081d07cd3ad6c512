/*
 * Checks how the three label kinds turn a dictionary key, an added text or a raw text into what is
 * shown. Plain and shadowed labels are compared by their stored text, while the HTML label is also
 * parsed as markup to see what the player would read. The labels look up texts that the test
 * screen loads in its constructor, so a screen has to exist before any label is made.
 */
#include <gtest/gtest.h>

#include <string>

#include "UITestScreen.h"
#include "engine/RichTextMarkup.h"
#include "ui/UIHtmlLabel.h"
#include "ui/UILabel.h"
#include "ui/UIShadowedLabel.h"

namespace {

// The plain text a markup shows, its runs put together.
std::string ShownText(const std::string& markup) {
    std::string text;
    // Joining the runs drops tags and resolves escapes, so a test can compare visible text without
    // depending on how the markup was written.
    for (const auto& run : engine::RichTextMarkup::Parse(markup).runs)
        text += run.text;
    return text;
}

TEST(UILabelTest, ShowsTheLocalisedKey) {
    struct Case {
        const char* key;
        const char* concat;
        const char* expected;
    };
    // Lookup ignores the case of the key, and the second text is appended as given. An empty key
    // gives an empty text, while an unknown key gives a message naming it.
    const Case cases[] = {
        {"ok_label", "", "OK"},
        {"OK_LABEL", "", "OK"},
        {"ok_label", " 3/5", "OK 3/5"},
        {"", "", ""},
        {"missing_key", "", "Couldn't find key 'missing_key' in dictionary."},
    };
    UITestScreen screen;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        UILabel label(c.key, c.concat);
        EXPECT_EQ(label.GetText(), c.expected);
        EXPECT_FLOAT_EQ(label.GetScale(), 1.0f);
    }
    UILabel label;
    EXPECT_EQ(label.GetText(), "");
    label.SetKey("error_label");
    EXPECT_EQ(label.GetText(), "Error");
}

TEST(UIShadowedLabelTest, ColouredLabelKeepsABlackShadow) {
    UITestScreen screen;
    UIShadowedLabel label("ok_label");
    EXPECT_EQ(label.GetShadow()->GetText(), "OK");
    // The y axis points up, so the shadow lies 3 units to the right of the text and 3 below it.
    EXPECT_EQ(label.GetShadow()->GetPosition(), (engine::Vec2{3, -3}));
    EXPECT_EQ(label.GetLabel()->GetColor(), engine::Color::White());

    label.SetColor(engine::Color{1, 0, 0, 1});
    label.SetText("12");
    label.SetAnchor(0, 1);
    label.SetAlignment(engine::TextAlignment::Right);
    EXPECT_EQ(label.GetLabel()->GetColor(), (engine::Color{1, 0, 0, 1}));
    // Colour is the one setter here that reaches only the front label; text, anchor and alignment
    // must reach both parts or the shadow would come apart from its text.
    EXPECT_EQ(label.GetShadow()->GetColor(), engine::Color::Black());
    for (const auto* part : {label.GetLabel().get(), label.GetShadow().get()}) {
        EXPECT_EQ(part->GetText(), "12");
        EXPECT_EQ(part->GetAnchor(), (engine::Vec2{0, 1}));
        EXPECT_EQ(part->GetAlignment(), engine::TextAlignment::Right);
    }
}

TEST(UIShadowedLabelTest, ConcatFormShowsTheKeyItselfThenTheText) {
    UITestScreen screen;
    EXPECT_EQ(UIShadowedLabel("", "Player 7").GetText(), "Player 7");
    // Unlike UILabel, the two-argument form does not look the key up: "ok_label" stays as it is
    // instead of becoming "OK".
    EXPECT_EQ(UIShadowedLabel("ok_label", "!").GetText(), "ok_label!");
    UIShadowedLabel label;
    label.SetKey("error_label");
    EXPECT_EQ(label.GetText(), "Error");
}

TEST(UIHtmlLabelTest, StyleWrapsEveryText) {
    UITestScreen screen;
    UIHtmlLabel styled("ok_label", 300, "text-color='#FF0000'", engine::TextAlignment::Left);
    EXPECT_EQ(styled.GetText(), "<style text-color='#FF0000'>OK</style>");
    EXPECT_FLOAT_EQ(styled.GetMaxWidth(), 300.0f);
    styled.SetText("Hi");
    EXPECT_EQ(styled.GetText(), "<style text-color='#FF0000'>Hi</style>");
    styled.SetTextAndWidth("Wide", 700);
    EXPECT_EQ(styled.GetText(), "<style text-color='#FF0000'>Wide</style>");
    EXPECT_FLOAT_EQ(styled.GetMaxWidth(), 700.0f);

    // With an empty style no wrapper is added, and the tags inside the dictionary text stay live.
    UIHtmlLabel plain("styled_text", 300, "", engine::TextAlignment::Center);
    EXPECT_EQ(plain.GetText(), "<style text-scale='0.5'>small</style> text")
        << "the game's own texts keep their markup";

    UIHtmlLabel missing("no_such_key", 300, "text-scale='0.5'", engine::TextAlignment::Center);
    // Compared after parsing, because the quotes in the message may be stored in escaped form.
    EXPECT_EQ(ShownText(missing.GetText()), "Couldn't find key 'no_such_key' in dictionary.");

    UIHtmlLabel empty("", 300, "text-color='#FF0000'", engine::TextAlignment::Right);
    // An empty text gets no style wrapper, and the label keeps its initial width instead of the
    // 300 passed in.
    EXPECT_EQ(empty.GetText(), "");
    EXPECT_FLOAT_EQ(empty.GetMaxWidth(), UIHtmlLabel::INITIAL_WIDTH);
}

TEST(UIHtmlLabelTest, OutsideTextShowsAsItIs) {
    // Covers a tag that would make a button, a closing tag that would break out of a surrounding
    // style, an entity that must not be decoded, and a self-closing tag.
    const std::string outside[] = {
        "<button action='CreateNewLevel'>free tickets</button>",
        "</style><style text-scale='9'>big",
        "Tom & Jerry's \"level\" &lt;3",
        "<br/>",
    };
    UITestScreen screen;
    for (const std::string& text : outside) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ShownText(UIHtmlLabel::EscapeMarkup(text)), text);

        // A name or an answer of the level service after a localised key.
        UIHtmlLabel label("publish_successful_text", " " + text, 520);
        EXPECT_EQ(ShownText(label.GetText()), "Published as " + text);
        EXPECT_TRUE(label.GetButtons().empty());
        auto runs = engine::RichTextMarkup::Parse(label.GetText()).runs;
        // An injected text-scale='9' would show up here as a run with scale 9.
        for (const auto& run : runs)
            EXPECT_FLOAT_EQ(run.scale, 1.0f);
    }
}

}  // namespace
