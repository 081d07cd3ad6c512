/*
 * Keeps two labels in step, so that text, alignment and anchor changes go to both, while each
 * keeps the colour and offset it was given in the constructor.
 */
#include "ui/UIShadowedLabel.h"

#include "content/LocalisationHelper.h"

UIShadowedLabel::UIShadowedLabel() : UIShadowedLabel("") {}

UIShadowedLabel::UIShadowedLabel(std::string_view key)
    : _shadow(std::make_shared<UILabel>(key)), _label(std::make_shared<UILabel>(key)) {
    _shadow->SetColor(engine::Color::Black());
    _shadow->SetPosition(3.0f, -3.0f);
    _label->SetColor(engine::Color::White());
    AddChild(_shadow);
    AddChild(_label);
    // Comes after both labels exist, because this class's SetAnchor also writes to them.
    SetAnchor(0.5f, 0.5f);
}

UIShadowedLabel::UIShadowedLabel(std::string_view key, std::string_view concatText)
    : UIShadowedLabel(key) {
    SetText(std::string(key) + std::string(concatText));
}

void UIShadowedLabel::SetKey(std::string_view key) {
    SetText(LocalisationHelper::Get(key));
}

void UIShadowedLabel::SetText(std::string text) {
    _shadow->SetText(text);
    // The shadow is given its text first, since the move may leave the string empty.
    _label->SetText(std::move(text));
}

void UIShadowedLabel::SetAlignment(engine::TextAlignment alignment) {
    _shadow->SetAlignment(alignment);
    _label->SetAlignment(alignment);
}

void UIShadowedLabel::SetAnchor(float x, float y) {
    engine::Node::SetAnchor(x, y);
    _shadow->SetAnchor(x, y);
    _label->SetAnchor(x, y);
}
