/*
 * Turns touches on a track into a value. A touch that begins near the track starts the slide, a
 * move inside it places the thumb, recomputes Value and raises the change event, and the end or
 * cancellation of the touch puts the visuals back. _isSliding links these steps: moves count only
 * while it is set. Writing Value from outside moves neither the thumb nor the text.
 */
#include "ui/UISlider.h"

#include "content/AudioManager.h"
#include "engine/AtlasManager.h"
#include "engine/Easing.h"
#include "engine/Tween.h"
#include "model/Config.h"
#include "ui/NumberFormat.h"

namespace {

using engine::Tween;
using engine::TweenProperty;

constexpr float THUMB_HELD_SCALE = 1.2f;
constexpr float THUMB_DURATION = 0.1f;
constexpr float LABEL_SHOW_DURATION = 0.2f;
constexpr float LABEL_HIDE_DURATION = 0.4f;
constexpr float LABEL_BG_DURATION = 0.2f;
constexpr float LABEL_BG_ALPHA = 0.5f;
constexpr float LABEL_BG_WIDTH = 110.0f;
constexpr float LABEL_BG_HEIGHT = 55.0f;

}  // namespace

UISlider::UISlider(const std::string& overlayElementName, float initialValue, float maxValue,
                   bool showValue, bool showValueAsPercentage, std::string valueStringFormat,
                   float width, float height)
    : Value(initialValue),
      _trackSprite(std::make_shared<engine::NineSliceSprite>(
          "nine-patch-slider", engine::Insets{9.0f, 40.0f, 17.0f, 12.0f}, width, height)),
      _thumbSprite(std::make_shared<engine::Sprite>("Slider_button")),
      _maxValue(maxValue),
      _showValue(showValue),
      _showValueAsPercentage(showValueAsPercentage),
      _valueStringFormat(std::move(valueStringFormat)) {
    AddChild(_trackSprite);
    // Maps the value to an x measured from the track's centre: 25 of 100 on a track 400 wide gives
    // 0.25 * 400 - 200 = -100. maxValue must not be zero.
    float thumbX = initialValue / maxValue * width - width / 2;
    _thumbSprite->SetX(thumbX);
    AddChild(_thumbSprite);
    if (!overlayElementName.empty()) {
        _thumbOverlaySprite = std::make_shared<engine::Sprite>(overlayElementName);
        _thumbOverlaySprite->SetX(thumbX);
        AddChild(_thumbOverlaySprite);
    }
    // The bubble's two nodes exist only with _showValue, so code that touches them must test that
    // flag first; ShowValueText() leaves the test to its caller. They start transparent and fade
    // in on touch.
    if (_showValue) {
        _labelBg = std::make_shared<engine::Sprite>(engine::AtlasManager::PLAIN_WHITE);
        _labelBg->SetSize(LABEL_BG_WIDTH, LABEL_BG_HEIGHT);
        _labelBg->SetColor(engine::Color::Black());
        _labelBg->SetAlpha(0.0f);
        _labelBg->SetPosition(thumbX, VALUE_LABEL_OFFSET);
        AddChild(_labelBg);
        _valueLabel = std::make_shared<UIShadowedLabel>();
        _valueLabel->SetText(NumberFormat::Shortest(initialValue));
        _valueLabel->SetScale(Config::SMALL_FONT_SCALE);
        _valueLabel->SetAlpha(0.0f);
        _valueLabel->SetPosition(thumbX, VALUE_LABEL_OFFSET);
        AddChild(_valueLabel);
    }
    SetTouchEnabled(true);
}

void UISlider::SetValueLabelOffset(float offset) {
    if (_showValue) {
        _labelBg->SetY(offset);
        _valueLabel->SetY(offset);
    }
}

bool UISlider::OnTouchBegan(const engine::Touch& touch) {
    engine::Rect capture = _trackSprite->GetContentRect().Grown(CAPTURE_MARGIN, CAPTURE_MARGIN);
    if (!capture.Contains(StageToLocal(touch.position)))
        return false;
    AudioManager::PlaySoundEffect(Config::SOUND_BUTTON_PRESSED, 1.0f);
    // A release animation may still be running; it is stopped so that the two do not pull the
    // scale in opposite directions.
    _thumbSprite->StopAllTweens();
    _thumbSprite->RunTween(Tween::To(TweenProperty::Scale, THUMB_HELD_SCALE, THUMB_DURATION));
    if (_showValue) {
        _valueLabel->StopAllTweens();
        _labelBg->StopAllTweens();
        _valueLabel->RunTween(Tween::To(TweenProperty::Alpha, 1.0f, LABEL_SHOW_DURATION));
        _labelBg->RunTween(Tween::To(TweenProperty::Alpha, LABEL_BG_ALPHA, LABEL_SHOW_DURATION));
    }
    _isSliding = true;
    return true;
}

void UISlider::OnTouchMoved(const engine::Touch& touch) {
    if (!_isSliding)
        return;
    float width = _trackSprite->GetWidth();
    float x = StageToLocal(touch.position).x;
    // Outside the track the thumb and Value keep their last state. The ends need not be hit
    // exactly, since the snap below covers them.
    if (x < -width / 2 || x >= width / 2)
        return;
    MoveThumbTo(x);
    float ratio = (x + width / 2) / width;
    // On a track 400 wide, x = -198 gives 2 / 400 = 0.005 and becomes 0, while x = 197 gives
    // 0.9925 and becomes 1. The thumb stays at the touched x; only the number snaps.
    if (ratio <= SNAP_RATIO)
        ratio = 0.0f;
    if (ratio >= 1.0f - SNAP_RATIO)
        ratio = 1.0f;
    // Set before the text and the event, as ShowValueText() reads Value and handlers may too.
    Value = ratio * _maxValue;
    if (_showValue)
        ShowValueText(ratio);
    SliderValueChangedEvent.Raise(FloatEventArgs{ratio});
}

void UISlider::OnTouchEnded(const engine::Touch&) {
    StopSliding();
}

void UISlider::OnTouchCancelled(const engine::Touch&) {
    StopSliding();
}

void UISlider::MoveThumbTo(float x) {
    _thumbSprite->SetX(x);
    if (_thumbOverlaySprite)
        _thumbOverlaySprite->SetX(x);
    if (_showValue) {
        _labelBg->SetX(x);
        _valueLabel->SetX(x);
    }
}

void UISlider::ShowValueText(float ratio) {
    // With the format "0" a ratio of 0.25 reads "25 %".
    if (_showValueAsPercentage) {
        _valueLabel->SetText(NumberFormat::Format(ratio * 100.0f, _valueStringFormat) + " %");
    } else {
        _valueLabel->SetText(NumberFormat::Format(Value, _valueStringFormat));
    }
}

void UISlider::StopSliding() {
    AudioManager::PlaySoundEffect(Config::SOUND_SLIDER_RELEASED, 1.0f);
    if (!_isSliding)
        return;
    _thumbSprite->StopAllTweens();
    _thumbSprite->RunTween(Tween::To(TweenProperty::Scale, 1.0f, THUMB_DURATION));
    if (_showValue) {
        _valueLabel->StopAllTweens();
        _labelBg->StopAllTweens();
        _valueLabel->RunTween(Tween::To(TweenProperty::Alpha, 0.0f, LABEL_HIDE_DURATION));
        _labelBg->RunTween(Tween::To(TweenProperty::Alpha, 0.0f, LABEL_BG_DURATION));
    }
    _isSliding = false;
}
