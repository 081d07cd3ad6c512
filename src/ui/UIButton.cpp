/*
 * Combines a picture button with a localised label and press feedback that is attached on entering
 * the stage and detached on leaving it.
 */
#include "ui/UIButton.h"

UIButton::UIButton(std::string_view translationKey, std::string soundOnPressed)
    : engine::Button("default_button"),
      _translationKey(translationKey),
      _label(std::make_shared<UILabel>(translationKey)),
      _feedback(*this, std::move(soundOnPressed), [this] { return IsEnabled(); }) {
    _label->SetColor(engine::Color::White());
    _label->SetPosition(0.0f, 10.0f);
    AddChild(_label);
}

void UIButton::DontHandleSignals() {
    // Remembered so that a later return to the stage does not attach the feedback again.
    _handleSignals = false;
    _feedback.Detach();
}

void UIButton::ChangeText(std::string_view translationKey) {
    _translationKey = translationKey;
    _label->SetKey(translationKey);
}

void UIButton::OnAddedToStage() {
    // Attaching here makes the scale the button has on entering the stage its resting scale.
    if (_handleSignals)
        _feedback.Attach(*this);
}

void UIButton::OnRemovedFromStage() {
    engine::Button::OnRemovedFromStage();
    _feedback.Detach();
}
