/*
 * Stacks an icon sprite on a stock button and keeps the press feedback attached only while the
 * node is on the stage. The feedback gets IsEnabled through a callback, so a later change needs no
 * new attachment.
 */
#include "ui/UIRoundButton.h"

UIRoundButton::UIRoundButton(const std::string& overlayElementName, std::string soundOnPressed)
    : Button(std::make_shared<engine::Button>("Popup_button")),
      _overlay(std::make_shared<engine::Sprite>(overlayElementName)),
      _feedback(*this, std::move(soundOnPressed), [this] { return IsEnabled; }) {
    SetContentSize(Button->GetWidth(), Button->GetHeight());
    AddChild(Button);
    AddChild(_overlay);
}

void UIRoundButton::OnAddedToStage() {
    _feedback.Attach(*Button);
}

void UIRoundButton::OnRemovedFromStage() {
    _feedback.Detach();
}
