/*
 * Lets the player set a score on a slider and reports it once. The rate button is listened to only
 * while the view is on stage, and a press passes the slider's current value to RaiseRatedEvent.
 * The owner hears of it after the view has shrunk away, not at the press.
 */
#include "popups/RatingView.h"

#include "model/Config.h"
#include "ui/UIShadowedLabel.h"

namespace {

using engine::Tween;
using engine::TweenProperty;

constexpr float VALUE_BUBBLE_OFFSET = 58;

}  // namespace

RatingView::RatingView() {
    _slider = std::make_shared<UISlider>("slider_button_heart", INITIAL_RATING,
                                         static_cast<float>(Config::RATING_MAX_NOTE), true, false,
                                         "0.0", 480, 32);
    _slider->SetY(16);
    // Just over the heart: higher, it would cover the grade's label above the rating.
    _slider->SetValueLabelOffset(VALUE_BUBBLE_OFFSET);
    AddChild(_slider);
    // The end labels are fixed text and must be kept in step with the slider's range by hand.
    for (const auto& [text, x] : {std::pair{"0", -220.0f}, std::pair{"5", 220.0f}}) {
        auto label = std::make_shared<UIShadowedLabel>();
        label->SetText(text);
        label->SetScale(Config::MEDIUM_FONT_SCALE);
        label->SetPosition(x, -14);
        AddChild(label);
    }
    _rateButton = std::make_shared<UIRoundButton>("icon_rate", "Poc");
    _rateButton->SetY(-110);
    AddChild(_rateButton);
}

void RatingView::OnAddedToStage() {
    SetScale(0);
    RunTween(Tween::To(TweenProperty::Scale, 1, 0.3f, engine::Easing::ExpoIn));
    _rateSubscription = _rateButton->Button->ReleaseEvent.Subscribe(
        [this](engine::Button&) { RaiseRatedEvent(_slider->Value); });
}

void RatingView::OnRemovedFromStage() {
    _rateSubscription.Cancel();
}

void RatingView::RaiseRatedEvent(float rating) {
    // Without a listener nothing is marked as rated, so a later press still counts; once rated,
    // further presses during the shrinking are ignored.
    if (!RatedEvent.HasListeners() || _hasRated) {
        return;
    }
    _hasRated = true;
    RunTween(Tween::To(TweenProperty::Alpha, 0, 0.1f, engine::Easing::ExpoIn));
    RunTween(
        Tween::To(TweenProperty::Scale, 0, 0.1f, engine::Easing::ExpoIn).OnComplete([this, rating] {
            RatedEvent.Raise(RatingEventArgs{rating});
        }));
}
