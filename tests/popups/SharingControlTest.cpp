/*
 * Raises the button's events by hand, without a stage or a touch, and checks that the control
 * passes on a release but neither a press nor a release outside.
 */
#include "popups/SharingControl.h"

#include <gtest/gtest.h>

#include "support/LogCapture.h"

namespace {

TEST(SharingControlTest, ReleasingTheShareButtonRaisesTheEventOncePerRelease) {
    LogCapture quiet;  // no atlas is loaded: the pictures are missing
    auto control = std::make_shared<SharingControl>(120.0f, -40.0f);
    int nbPressed = 0;
    engine::Subscription subscription =
        control->OnShareButtonPressedEvent.Subscribe([&] { ++nbPressed; });

    engine::Button& button = *control->GetSharingButton()->Button;
    // The count is read after each event, so a wrongly forwarded one shows at its own step.
    button.PressEvent.Raise(button);
    EXPECT_EQ(nbPressed, 0);
    button.ReleaseOutsideEvent.Raise(button);
    EXPECT_EQ(nbPressed, 0);
    button.ReleaseEvent.Raise(button);
    EXPECT_EQ(nbPressed, 1);
    EXPECT_EQ(control->GetSharingButton()->GetPosition().x, 120.0f);
    EXPECT_EQ(control->GetSharingButton()->GetPosition().y, -40.0f);
}

}  // namespace
