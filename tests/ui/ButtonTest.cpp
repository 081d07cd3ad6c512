/*
 * Drives the plain and the round button with posted touches on a headless screen and reads back
 * their scale, sounds and label. A touch test takes the sound count first, presses the centre,
 * runs frames until the tween has ended, and only then compares the scale. Release and removal
 * from the stage are covered too, since both must end the feedback without leaving the button at
 * the wrong size.
 */
#include <gtest/gtest.h>

#include "UITestScreen.h"
#include "ui/UIButton.h"
#include "ui/UIRoundButton.h"

namespace {

// Well past the end of the feedback tweens (elastic curves settle on their end value).
constexpr float SETTLE = 0.6f;
// The stage origin is at the centre of a 1280 unit high screen, so y = 600 is still on the stage,
// only far from the button.
constexpr engine::Vec2 FAR_AWAY{0, 600};

TEST(UIButtonTest, ScaledButtonGrowsBy15PercentAndComesBack) {
    struct Case {
        const char* name;
        bool releaseInside;
    };
    for (const Case& c : {Case{"release", true}, Case{"release outside", false}}) {
        SCOPED_TRACE(c.name);
        UITestScreen screen;
        auto button = std::make_shared<UIButton>("ok_label", "Poc");
        button->SetScale(0.8f);
        screen.Add(button);
        int sounds = screen.SoundsPlayed();

        screen.TouchDown(UITestScreen::CentreOf(*button));
        screen.Run(SETTLE);
        // Growth is relative to the button's own scale: 0.8 * 1.15 = 0.92. A fixed target of 1.15
        // would fail here.
        EXPECT_FLOAT_EQ(button->GetScale(), 0.92f);
        EXPECT_EQ(screen.SoundsPlayed(), sounds + 1);

        screen.TouchUp(c.releaseInside ? UITestScreen::CentreOf(*button) : FAR_AWAY);
        screen.Run(SETTLE);
        EXPECT_FLOAT_EQ(button->GetScale(), 0.8f);
    }
}

TEST(UIButtonTest, OwnerHandledButtonGivesNoFeedback) {
    UITestScreen screen;
    auto button = std::make_shared<UIButton>("ok_label", "Poc");
    button->DontHandleSignals();
    int presses = 0;
    auto subscription = button->PressEvent.Subscribe([&](engine::Button&) { ++presses; });
    screen.Add(button);
    int sounds = screen.SoundsPlayed();

    screen.TouchDown(UITestScreen::CentreOf(*button));
    screen.Run(SETTLE);
    EXPECT_EQ(presses, 1) << "the owner still hears the press";
    EXPECT_FLOAT_EQ(button->GetScale(), 1.0f);
    EXPECT_EQ(screen.SoundsPlayed(), sounds);
}

TEST(UIButtonTest, LabelShowsTheLocalisedKeyAboveTheCentre) {
    UITestScreen screen;
    UIButton button("ok_label", "Poc");
    EXPECT_EQ(button.GetLabel()->GetText(), "OK");
    // The extra parentheses keep the preprocessor from splitting the macro argument at the comma
    // inside the braces.
    EXPECT_EQ(button.GetLabel()->GetPosition(), (engine::Vec2{0, 10}));
    EXPECT_EQ(button.GetLabel()->GetColor(), engine::Color::White());
    button.ChangeText("no_such_key");
    EXPECT_EQ(button.GetLabel()->GetText(), "Couldn't find key 'no_such_key' in dictionary.");
}

TEST(UIRoundButtonTest, DisabledButtonIsSilentButStillShrinksBackOnReleaseOutside) {
    UITestScreen screen;
    auto button = screen.Add(std::make_shared<UIRoundButton>("icon_rate", "Poc"));
    EXPECT_EQ(button->GetSize(), button->Button->GetSize());
    int sounds = screen.SoundsPlayed();

    button->IsEnabled = false;
    screen.TouchDown(UITestScreen::CentreOf(*button));
    screen.Run(SETTLE);
    EXPECT_FLOAT_EQ(button->GetScale(), 1.0f);
    EXPECT_EQ(screen.SoundsPlayed(), sounds);
    // Ends the first touch, so that the next press starts from a released state.
    screen.TouchUp(FAR_AWAY);

    // Pressed while enabled, disabled while held: the release outside still brings it back.
    button->IsEnabled = true;
    screen.TouchDown(UITestScreen::CentreOf(*button));
    screen.Run(SETTLE);
    EXPECT_FLOAT_EQ(button->GetScale(), 1.15f);
    EXPECT_EQ(screen.SoundsPlayed(), sounds + 1);
    button->IsEnabled = false;
    screen.TouchUp(FAR_AWAY);
    screen.Run(0.25f);
    EXPECT_FLOAT_EQ(button->GetScale(), 1.0f);
}

TEST(UIRoundButtonTest, FeedbackEndsWhenTheButtonLeavesTheStage) {
    UITestScreen screen;
    auto button = screen.Add(std::make_shared<UIRoundButton>("icon_rate", "Poc"));
    button->RemoveFromParent();
    int sounds = screen.SoundsPlayed();
    // Raises the inner button's event directly, with no touch involved. Off the stage, the round
    // button must no longer react to it.
    button->Button->PressEvent.Raise(*button->Button);
    EXPECT_EQ(screen.SoundsPlayed(), sounds);

    // Added again, it records its scale anew.
    button->SetScale(0.5f);
    screen.Add(button);
    screen.TouchDown(UITestScreen::CentreOf(*button));
    screen.Run(SETTLE);
    // 0.5 * 1.15 = 0.575. Had the scale of 1 from the first stay on the stage been kept, the
    // result would be 1.15.
    EXPECT_FLOAT_EQ(button->GetScale(), 0.575f);
}

}  // namespace
