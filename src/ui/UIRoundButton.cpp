/*
 * Stacks an icon on a button picture inside one node and ties the press feedback to the time the
 * node is on the stage.
 */
#include "ui/UIRoundButton.h"

#include "model/Config.h"
#include "ui/UIShadowedLabel.h"

namespace {
constexpr float COST_X = 38;
constexpr float COST_Y = -30;
}  // namespace

void UIRoundButton::AddCost(int cost) {
    auto label = std::make_shared<UIShadowedLabel>();
    // Set as plain text: a number is no translation key.
    label->SetText(std::to_string(cost));
    label->SetScale(Config::MEDIUM_FONT_SCALE);
    label->SetPosition(COST_X, COST_Y);
    AddChild(label);
}

// The feedback gets a function that reads IsEnabled, not a copy of it, so a later change can still
// count.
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
