/*
 * Checks on a headless screen how pop-ups and message boxes open, lay themselves out and close.
 * With effects on, a button press or RaiseClosePopupEvent first plays the closing animation, and
 * ClosePopupEvent then brings the return code to the listener. Removing the popup is the
 * listener's task, which Owner does as a page would. Closing tests therefore attach an Owner,
 * press, and run the screen before reading the codes. Several layout tests only construct the box,
 * because its sizes and positions are set without opening it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "UITestScreen.h"
#include "engine/RichTextMarkup.h"
#include "ui/UIColors.h"
#include "ui/UIMessageBox.h"
#include "ui/UITwoButtonsMessageBox.h"

namespace {

using Codes = std::vector<std::optional<std::string>>;

// An owner as the pages are: it records every close, destroys and removes the popup.
struct Owner {
    // One entry for each close; an empty entry is a close without a return code, so the length of
    // the list tells how often the event came.
    Codes codes;
    engine::Subscription subscription;

    // The handler keeps the addresses of this Owner and of the popup, so both must stay in place
    // while the event can still be raised. The tests hold the popup themselves, so removing it
    // from its parent inside the event does not free it.
    void Listen(BasePopup& popup) {
        subscription =
            popup.ClosePopupEvent.Subscribe([this, &popup](const ClosePopupEventArgs& e) {
                codes.push_back(e.ReturnCode);
                popup.Destroy();
                popup.RemoveFromParent();
            });
    }
};

template <typename Box>
std::shared_ptr<Box> Open(UITestScreen& screen, std::shared_ptr<Box> box) {
    screen.Add(box);
    box->Create();
    // Covers the 0.1 s wait and the opening animation, so the box has its full scale before a test
    // aims at its buttons.
    screen.Run(0.5f);
    return box;
}

// The numbers are the height, the width and the text scale, in that order.
std::shared_ptr<UIMessageBox> MessageBox(UITestScreen& screen) {
    return Open(screen,
                std::make_shared<UIMessageBox>("error_label", "Lost", 540, 615, 1, "#000000"));
}

std::shared_ptr<UITwoButtonsMessageBox> TwoButtonsBox(UITestScreen& screen) {
    return Open(screen, std::make_shared<UITwoButtonsMessageBox>("confirm_label", "Quit?", 700, 615,
                                                                 1, "#000000"));
}

TEST(MessageBoxTest, ClosesWithItsReturnCodeAfterTheClosingAnimation) {
    struct Case {
        const char* name;
        std::function<std::pair<std::shared_ptr<BasePopup>, std::shared_ptr<engine::Button>>(
            UITestScreen&)>
            open;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"ok",
         [](UITestScreen& s) {
             auto box = MessageBox(s);
             // Naming the pair's first type converts the box to a BasePopup pointer, which lets
             // both kinds of box share the one function type in Case.
             return std::make_pair<std::shared_ptr<BasePopup>>(box, box->GetOkButton());
         },
         std::nullopt},
        {"yes",
         [](UITestScreen& s) {
             auto box = TwoButtonsBox(s);
             return std::make_pair<std::shared_ptr<BasePopup>>(box, box->GetYesButton());
         },
         "Yes"},
        {"no",
         [](UITestScreen& s) {
             auto box = TwoButtonsBox(s);
             return std::make_pair<std::shared_ptr<BasePopup>>(box, box->GetNoButton());
         },
         "No"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UITestScreen screen;
        auto [box, button] = c.open(screen);
        Owner owner;
        owner.Listen(*box);
        // Counted once the box is open, so that the difference below comes from the press alone.
        int sounds = screen.SoundsPlayed();

        // The buttons act on press: no release is needed.
        screen.TouchDown(UITestScreen::CentreOf(*button));
        EXPECT_EQ(screen.SoundsPlayed(), sounds + 1);
        EXPECT_TRUE(owner.codes.empty()) << "raised before the closing animation";
        screen.Run(0.2f);
        // Comparing the whole list also proves that the event came exactly once.
        EXPECT_EQ(owner.codes, Codes{c.expected});
        EXPECT_FALSE(box->IsOnStage());
    }
}

TEST(MessageBoxTest, TwoButtonsBoxHasYesAndNoInPlaceOfOk) {
    UITestScreen screen;
    auto box = TwoButtonsBox(screen);
    EXPECT_EQ(box->GetOkButton(), nullptr);
    // The panel is 700 high, so its edges lie at 350 and -350; the title sits 100 below the upper
    // one.
    EXPECT_FLOAT_EQ(box->GetTitle()->GetY(), 350 - 100);
    // Yes on the right, no mirrored on the left, both 100 above the panel's bottom edge.
    EXPECT_EQ(box->GetYesButton()->GetPosition(), (engine::Vec2{615.0f / 4, -350 + 100}));
    EXPECT_EQ(box->GetNoButton()->GetPosition(), (engine::Vec2{-615.0f / 4, -350 + 100}));
    EXPECT_EQ(box->GetYesButton()->GetElementName(), "button_ok");
    EXPECT_EQ(box->GetNoButton()->GetElementName(), "button_cancel");
}

// With nobody to remove it, the box returns to full scale and opacity and stops closing. Otherwise
// it would stay on the stage unseen and ignore the next press.
TEST(MessageBoxTest, PopupWithoutListenerStaysOpen) {
    UITestScreen screen;
    auto box = MessageBox(screen);
    screen.Tap(UITestScreen::CentreOf(*box->GetOkButton()));
    screen.Run(1.0f);
    EXPECT_TRUE(box->IsOnStage());
    EXPECT_FLOAT_EQ(box->GetScale(), 1.0f);
    EXPECT_FLOAT_EQ(box->GetAlpha(), 1.0f);
    EXPECT_FALSE(box->IsClosing());

    // A listener that comes late still hears the next press.
    Owner owner;
    owner.Listen(*box);
    screen.Tap(UITestScreen::CentreOf(*box->GetOkButton()));
    screen.Run(0.2f);
    // This is a list holding one empty code, not an empty list.
    EXPECT_EQ(owner.codes, Codes{std::nullopt});
}

TEST(MessageBoxTest, SecondPressWhileClosingIsNotASecondChoice) {
    UITestScreen screen;
    auto box = TwoButtonsBox(screen);
    Owner owner;
    owner.Listen(*box);
    screen.TouchDown(UITestScreen::CentreOf(*box->GetYesButton()));
    screen.TouchUp(UITestScreen::CentreOf(*box->GetYesButton()));
    // No is pressed two frames after Yes, while the box is still closing. The first choice stands
    // and the event is raised once.
    screen.TouchDown(UITestScreen::CentreOf(*box->GetNoButton()));
    screen.Run(0.5f);
    EXPECT_EQ(owner.codes, Codes{"Yes"});
}

TEST(MessageBoxTest, WidthIsLimitedToTheScreenWhileThePanelKeepsItsSize) {
    struct Case {
        int screenWidth;
        float expectedWidth;
    };
    for (const Case& c : {Case{600, 600.0f}, Case{720, 615.0f}}) {
        SCOPED_TRACE(c.screenWidth);
        UITestScreen screen(c.screenWidth, 1280);
        UIMessageBox box("error_label", "Lost", 540, 615, 1, "#000000");
        // The width is the smaller of the requested 615 and the screen's own: 600 on the narrow
        // screen, 615 on the one 720 wide.
        EXPECT_FLOAT_EQ(box.Width, c.expectedWidth);
        EXPECT_FLOAT_EQ(box.Height, 540.0f);
        // Child 0 is the shade and child 1 the panel.
        const auto& panel = *box.GetChildren()[1];
        EXPECT_EQ(panel.GetSize(), (engine::Vec2{615, 540}));
        // The message wraps within the requested width, less its margins.
        EXPECT_FLOAT_EQ(box.GetMessage()->GetMaxWidth(), 535.0f);
    }
}

// A node's top and bottom edges in its parent's coordinates.
std::pair<float, float> TopAndBottom(const engine::Node& node) {
    // The content rectangle is in the node's own units with y growing upwards, so box.y is the
    // lower edge. For a node at y = 10 with scale 0.5, a rectangle from -20 to 20 gives a top of
    // 20 and a bottom of 0.
    const engine::Rect box = node.GetContentRect();
    return {node.GetY() + (box.y + box.height) * node.GetScaleY(),
            node.GetY() + box.y * node.GetScaleY()};
}

// However long its message, it keeps clear of the title above it and of the buttons below (the
// network question in French at its box's size once ran into its buttons); a short one stays
// in the middle.
TEST(MessageBoxTest, TheMessageKeepsClearOfTheTitleAndTheButtons) {
    struct Case {
        const char* message;
        float height;
        float width;
    };
    const Case cases[] = {
        {"Lost", 540, 615},
        {"Les défis sont créés par d'autres joueurs et téléchargés sur "
         "internet. Se connecter au service des niveaux ?",
         650, 680},
        {"A message far too long for its box, which goes on and on, line after line, about "
         "nothing at all, until no box of this size could hold it at its own size: it shrinks.",
         540, 615},
    };
    UITestScreen screen;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        UITwoButtonsMessageBox box("confirm_label", c.message, c.height, c.width, 1, "#000000");
        const auto [top, bottom] = TopAndBottom(*box.GetMessage());
        // The message's upper edge must lie below the title's lower edge, and its lower edge above
        // the upper edge of either button.
        EXPECT_LT(top, TopAndBottom(*box.GetTitle()).second);
        EXPECT_GT(bottom, TopAndBottom(*box.GetYesButton()).first);
        EXPECT_GT(bottom, TopAndBottom(*box.GetNoButton()).first);
    }
    // A short message is neither moved nor shrunk to make room.
    UIMessageBox shortOne("error_label", "Lost", 540, 615, 1, "#000000");
    EXPECT_FLOAT_EQ(shortOne.GetMessage()->GetY(), 0.0f);
    EXPECT_FLOAT_EQ(shortOne.GetMessage()->GetScale(), 1.0f);
}

TEST(MessageBoxTest, BlackStandsForTheMessageBoxTextColour) {
    struct Case {
        const char* given;
        float scale;
        const char* expectedMarkup;
        engine::Color expectedColor;
    };
    // Black is replaced by #0096B8, whose hex pairs 00, 96 and B8 are the bytes 0, 150 and 184.
    // Another colour, such as red, is passed on unchanged.
    const Case cases[] = {
        {"#000000", 1.0f, "<style text-scale='1' text-color='#0096B8'>Lost</style>",
         engine::Color::FromBytes(0, 150, 184)},
        {"#FF0000", 0.7f, "<style text-scale='0.7' text-color='#FF0000'>Lost</style>",
         engine::Color::FromBytes(255, 0, 0)},
    };
    UITestScreen screen;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        UIMessageBox box("error_label", "Lost", 540, 615, c.scale, c.given);
        EXPECT_EQ(box.GetMessage()->GetText(), c.expectedMarkup);
        auto runs = engine::RichTextMarkup::Parse(box.GetMessage()->GetText()).runs;
        // A single run means that the style covers the whole message.
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_EQ(runs[0].color, c.expectedColor);
        EXPECT_FLOAT_EQ(runs[0].scale, c.scale);
        EXPECT_EQ(box.GetTitle()->GetColor(), UIColors::MESSAGE_BOX_TEXT_COLOR);
    }
}

TEST(BasePopupTest, OpensFromNothingAndItsShadeFadesOutWithIt) {
    UITestScreen screen;
    auto popup = screen.Add(std::make_shared<BasePopup>());
    EXPECT_FLOAT_EQ(popup->GetScale(), 0.0f) << "invisible until opened";
    popup->Create();
    screen.Run(0.1f);
    EXPECT_LT(popup->GetScale(), 0.05f) << "the opening waits 0.1 s";
    // Brings the total to 0.45 s, by which time the popup is fully open.
    screen.Run(0.35f);
    EXPECT_FLOAT_EQ(popup->GetScale(), 1.0f);
    EXPECT_FLOAT_EQ(popup->GetAlpha(), 1.0f);

    const auto& shade = *popup->GetChildren()[0];
    screen.Run(2.0f);
    // The shade has visibly darkened by now but stays more than half transparent.
    EXPECT_GT(shade.GetAlpha(), 0.05f);
    EXPECT_LT(shade.GetAlpha(), 0.5f);

    Owner owner;
    owner.Listen(*popup);
    popup->RaiseClosePopupEvent("GamePage");
    screen.Run(0.1f);
    EXPECT_FLOAT_EQ(shade.GetAlpha(), 0.0f);
    screen.Run(1.0f);
    EXPECT_FLOAT_EQ(shade.GetAlpha(), 0.0f) << "the slow darkening must not come back";
    EXPECT_EQ(owner.codes, Codes{"GamePage"});
}

TEST(BasePopupTest, HideClosesWithoutAnEvent) {
    UITestScreen screen;
    auto popup = screen.Add(std::make_shared<BasePopup>());
    popup->Create();
    screen.Run(0.5f);
    Owner owner;
    owner.Listen(*popup);
    // Hide plays the closing animation over the given time, but raises no event and leaves the
    // popup on the stage for the caller to remove.
    popup->Hide(0.3f);
    screen.Run(0.04f);
    EXPECT_GT(popup->GetScale(), 1.0f) << "it first grows a little";
    // With the 0.04 s before, 0.44 s have passed, well beyond the 0.3 s asked for.
    screen.Run(0.4f);
    EXPECT_FLOAT_EQ(popup->GetScale(), 0.0f);
    EXPECT_FLOAT_EQ(popup->GetAlpha(), 0.0f);
    EXPECT_TRUE(owner.codes.empty());
    EXPECT_TRUE(popup->IsOnStage());
}

TEST(BasePopupTest, WithoutEffectsItIsVisibleAtOnceAndClosesAtOnce) {
    UITestScreen screen;
    auto popup = screen.Add(std::make_shared<BasePopup>(612, 220, false, false));
    EXPECT_EQ(popup->GetChildren().size(), 1u) << "no shade";
    popup->Create();
    EXPECT_FLOAT_EQ(popup->GetScale(), 1.0f);
    Owner owner;
    owner.Listen(*popup);
    // No frame has run since Create, so opening and closing both have to finish within their
    // calls, and the Owner removes the popup during this one.
    popup->RaiseClosePopupEvent(std::nullopt);
    EXPECT_EQ(owner.codes, Codes{std::nullopt});
}

}  // namespace
