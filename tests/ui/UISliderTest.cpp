/*
 * Exercises the slider through touches given along its track, then the number formatting used by
 * its value bubble. A press captures the slider and starts the thumb and bubble animation, but
 * only a move on the track changes the value. That move sets the value, raises the change event
 * with the ratio, and shifts thumb and bubble together. Most checks use a 480 unit track centred
 * on the stage, so its ends lie at x = -240 and 240.
 */
#include <gtest/gtest.h>

#include <vector>

#include "UITestScreen.h"
#include "ui/NumberFormat.h"
#include "ui/UISlider.h"

namespace {

// The rating slider's shape: 480 x 32, maximum 5.
std::shared_ptr<UISlider> RatingSlider(UITestScreen& screen, float initialValue = 2.5f) {
    return screen.Add(std::make_shared<UISlider>("slider_button_heart", initialValue, 5, true,
                                                 false, "0.0", 480, 32));
}

// A point at x units from the left end of the track of a slider at the centre of the stage.
engine::Vec2 AlongTrack(float x) {
    return {x - 240, 0};
}

TEST(UISliderTest, DraggedThumbGivesTheSnappedRatioTimesTheMaximum) {
    struct Case {
        float x;
        float value;
        float ratio;
        const char* text;
    };
    // The ratio is x / 480, snapped before it is multiplied by 5: 96 / 480 = 0.2 gives 1, while 2
    // / 480 = 0.004 snaps to 0 and 478 / 480 = 0.996 snaps to 1. The left end, x = 0, still counts
    // as on the track.
    const Case cases[] = {
        {2, 0, 0, "0.0"},     {478, 5, 1, "5.0"}, {240, 2.5f, 0.5f, "2.5"},
        {96, 1, 0.2f, "1.0"}, {0, 0, 0, "0.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        UITestScreen screen;
        // Starts at 4, a value none of the cases ends on, so that every move is a real change.
        auto slider = RatingSlider(screen, 4);
        std::vector<float> ratios;
        auto subscription = slider->SliderValueChangedEvent.Subscribe(
            [&](const FloatEventArgs& e) { ratios.push_back(e.Value); });

        screen.TouchDown(AlongTrack(300));
        screen.TouchMove(AlongTrack(c.x));
        EXPECT_FLOAT_EQ(slider->Value, c.value);
        // One event for press and move together: the press at 300 raises none. The event carries
        // the ratio from 0 to 1, not the value.
        ASSERT_EQ(ratios.size(), 1u);
        EXPECT_FLOAT_EQ(ratios[0], c.ratio);
        // The thumb stays under the finger even where the value snaps: for x = 2 it sits at -238,
        // not at -240.
        EXPECT_FLOAT_EQ(slider->GetThumb()->GetX(), c.x - 240);
        EXPECT_EQ(slider->GetValueLabel()->GetText(), c.text);
        EXPECT_FLOAT_EQ(slider->GetValueLabel()->GetX(), c.x - 240);
    }
}

TEST(UISliderTest, TouchWithoutMoveOrMovesOffTheTrackKeepTheValue) {
    UITestScreen screen;
    auto slider = RatingSlider(screen, 4);
    int changes = 0;
    auto subscription =
        slider->SliderValueChangedEvent.Subscribe([&](const FloatEventArgs&) { ++changes; });

    screen.TouchDown(AlongTrack(240));
    EXPECT_TRUE(slider->IsSliding());
    // The right end is outside the track; so is anything beyond either end.
    for (float x : {480.0f, 600.0f, -10.0f})
        screen.TouchMove(AlongTrack(x));
    screen.TouchUp(AlongTrack(240));
    EXPECT_FLOAT_EQ(slider->Value, 4.0f);
    EXPECT_EQ(changes, 0);
    // Still at the starting place: 4 / 5 * 480 - 240 = 144.
    EXPECT_FLOAT_EQ(slider->GetThumb()->GetX(), 4.0f / 5 * 480 - 240);
}

TEST(UISliderTest, CapturesTouchesWithinFiftyUnitsOfTheTrack) {
    struct Case {
        engine::Vec2 at;
        bool captured;
    };
    // The track's top edge is at y = 16, its right end at x = 240.
    const Case cases[] = {
        {{0, 16 + 40}, true},  {{0, 16 + 60}, false},  {{0, -16 - 49}, true},
        {{240 + 49, 0}, true}, {{240 + 51, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y);
        // A new screen for each case, so that no touch from the case before is still held.
        UITestScreen screen;
        auto slider = RatingSlider(screen);
        int sounds = screen.SoundsPlayed();
        screen.TouchDown(c.at);
        EXPECT_EQ(slider->IsSliding(), c.captured);
        EXPECT_EQ(screen.SoundsPlayed(), sounds + (c.captured ? 1 : 0));
    }
}

TEST(UISliderTest, HeldThumbGrowsAndShowsItsBubbleUntilReleased) {
    UITestScreen screen;
    auto slider = RatingSlider(screen);
    const auto& label = *slider->GetValueLabel();
    EXPECT_EQ(label.GetText(), "2.5");
    EXPECT_FLOAT_EQ(label.GetAlpha(), 0.0f);
    // The bubble is placed 90 units above the thumb from the start and is merely transparent until
    // a press.
    EXPECT_FLOAT_EQ(label.GetY(), 90.0f);

    screen.TouchDown(AlongTrack(240));
    screen.Run(0.3f);
    EXPECT_FLOAT_EQ(slider->GetThumb()->GetScale(), 1.2f);
    EXPECT_FLOAT_EQ(label.GetAlpha(), 1.0f);

    // Counted again after the press, so that the difference below is the release sound alone.
    int sounds = screen.SoundsPlayed();
    screen.TouchUp(AlongTrack(240));
    EXPECT_EQ(screen.SoundsPlayed(), sounds + 1);
    EXPECT_FALSE(slider->IsSliding());
    screen.Run(0.5f);
    EXPECT_FLOAT_EQ(slider->GetThumb()->GetScale(), 1.0f);
    EXPECT_FLOAT_EQ(label.GetAlpha(), 0.0f);
}

TEST(UISliderTest, PercentageSliderShowsTheRatioNotTheValue) {
    UITestScreen screen;
    auto slider = screen.Add(
        std::make_shared<UISlider>("slider_button_music", 0.3f, 0.5f, true, true, "0", 480, 32));
    // 0.3 of a maximum of 0.5 is a ratio of 0.6, which puts the thumb at 288 - 240 = 48.
    EXPECT_FLOAT_EQ(slider->GetThumb()->GetX(), 0.3f / 0.5f * 480 - 240);
    screen.TouchDown(AlongTrack(100));
    screen.TouchMove(AlongTrack(240));
    EXPECT_EQ(slider->GetValueLabel()->GetText(), "50 %");
    // Halfway along the track the bubble shows the ratio as 50 %, while the value is 0.5 * 0.5 =
    // 0.25.
    EXPECT_FLOAT_EQ(slider->Value, 0.25f);
}

TEST(NumberFormatTest, FormatsAsTheSliderBubbleShowsNumbers) {
    struct Case {
        float value;
        const char* format;
        const char* expected;
    };
    // Halves round away from zero, so 2.5 gives 3 and 0.25 gives 0.3. A small negative that rounds
    // to zero loses its sign, and "#.#" keeps the leading zero.
    const Case cases[] = {
        {50, "0", "50"},        {2.5f, "0", "3"},   {0.25f, "0.0", "0.3"}, {5, "0.0", "5.0"},
        {0.0f, "0.00", "0.00"}, {-0.01f, "0", "0"}, {0.7f, "#.#", "0.7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(NumberFormat::Format(c.value, c.format), c.expected);
    }
    EXPECT_EQ(NumberFormat::Shortest(1), "1");
    // The nearest float to 0.7 is about 0.69999999, yet the shortest form must come back as 0.7.
    EXPECT_EQ(NumberFormat::Shortest(0.7f), "0.7");
    EXPECT_EQ(NumberFormat::Shortest(0.75f), "0.75");
}

}  // namespace
