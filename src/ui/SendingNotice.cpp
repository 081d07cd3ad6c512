/*
 * Shows at most one pulsing label at a time: Show first removes the label before it, and Hide does
 * nothing when none is shown.
 */
#include "ui/SendingNotice.h"

#include "engine/Tween.h"
#include "model/Config.h"

namespace {

constexpr float SENDING_LABEL_Y = -462;

}  // namespace

void SendingNotice::Show(engine::Node& parent, const char* key) {
    Hide();
    _label = std::make_shared<UIShadowedLabel>();
    _label->SetKey(key);
    _label->SetScale(Config::MEDIUM_FONT_SCALE);
    _label->SetPosition(0, SENDING_LABEL_Y);
    // Each way takes 0.6 s, so a full pulse lasts 1.2 s.
    _label->RunTween(
        engine::Tween::To(engine::TweenProperty::Alpha, 0.4f, 0.6f, engine::Easing::SineInOut)
            .Repeat(engine::Tween::Forever, engine::LoopMode::Yoyo));
    parent.AddChild(_label);
}

void SendingNotice::Hide() {
    if (_label) {
        _label->RemoveFromParent();
        _label.reset();
    }
}
