/*
 * Slides a panel with a message and an alien in from the top or bottom edge of the screen. The
 * constructor works out a hidden and a displayed height, and Show and Hide move the panel between
 * them. It uses neither the shade nor the scaling of BasePopup, so its position alone hides it.
 */
#include "ui/TutorialInstructionView.h"

#include <cstdio>

#include "engine/Easing.h"
#include "model/Config.h"
#include "ui/TutorialDecoration.h"
#include "ui/TutorialScreen.h"
#include "ui/UIColors.h"

namespace {

using engine::Tween;
using engine::TweenProperty;

constexpr float ALIEN_SIZE = 150;
constexpr float OFF_SCREEN_HEIGHT = 50;

std::string TextColorStyle(const engine::Color& color) {
    // Holds exactly "#", six digits and the closing null, so channels must lie between 0 and 1. A
    // channel of 0.5 becomes 128, written 80.
    char hex[8];
    auto channel = [](float value) { return static_cast<unsigned>(value * 255 + 0.5f); };
    std::snprintf(hex, sizeof hex, "#%02X%02X%02X", channel(color.r), channel(color.g),
                  channel(color.b));
    return std::string("text-color='") + hex + "'";
}

}  // namespace

float TutorialInstructionView::LowestYAtTop(float screenHeight) {
    // The panel's lower edge when shown at the top: its displayed centre less half its height.
    return screenHeight / 2 - HEIGHT + OFF_SCREEN_HEIGHT;
}

TutorialInstructionView::TutorialInstructionView(const std::string& message, Edge edge)
    : BasePopup(WIDTH, HEIGHT, false, false) {
    // At the bottom the panel is the top one upside down: its bottom runs off the screen.
    const float side = edge == Edge::Top ? 1.0f : -1.0f;
    const float screenHeight = tutorial_screen::Size().y;
    // Hidden, the panel lies wholly past the edge and just touches it; displayed, 50 units of it
    // stay outside.
    _hiddenY = side * (screenHeight / 2 + HEIGHT / 2);
    _displayedY = side * (screenHeight / 2 - HEIGHT / 2 + OFF_SCREEN_HEIGHT);

    auto alien = MakeTutorialAlien(ALIEN_SIZE);
    alien->SetPosition(WIDTH / 2 - 76, side * (75 - HEIGHT / 2));
    AddChild(alien);

    _label = std::make_shared<UIHtmlLabel>("", UIHtmlLabel::INITIAL_WIDTH,
                                           TextColorStyle(UIColors::MESSAGE_BOX_TEXT_COLOR),
                                           engine::TextAlignment::Center);
    _label->SetScale(Config::MEDIUM_FONT_SCALE);
    // The panel's top runs off the screen: the text is centred in the part that shows.
    _label->SetPosition(-55, -side * OFF_SCREEN_HEIGHT / 2);
    AddChild(_label);
    SetContent(message);
    SetY(_hiddenY);
}

void TutorialInstructionView::SetContent(const std::string& message) {
    // Escaped, so that markup characters in a message appear as plain text.
    _label->SetText(UIHtmlLabel::EscapeMarkup(message));
}

void TutorialInstructionView::SetContent(const TutorialStep& step) {
    SetContent(step.Instruction);
}

void TutorialInstructionView::Show() {
    if (IsDisplayed) {
        return;
    }
    IsDisplayed = true;
    // Ends a slide out still under way, which would otherwise pull Y the other way.
    StopAllTweens();
    RunTween(Tween::To(TweenProperty::Y, _displayedY, SLIDE_DURATION, engine::Easing::CircOut));
}

void TutorialInstructionView::ShowAfter(float delay) {
    Wait(delay, [this] { Show(); });
}

void TutorialInstructionView::Hide(bool instant) {
    StopAllTweens();
    if (instant) {
        SetY(_hiddenY);
        return;
    }
    IsDisplayed = false;
    RunTween(Tween::To(TweenProperty::Y, _hiddenY, SLIDE_DURATION, engine::Easing::CircIn));
}
