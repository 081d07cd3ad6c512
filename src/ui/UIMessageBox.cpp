/*
 * Builds a titled popup whose message is kept between its title and its buttons, and turns a
 * button press into the popup's close event. The constructor lays everything out once; Create()
 * later subscribes whichever buttons GetButtons() returns, so a derived box changes the buttons by
 * overriding that and HandleButtonSignalPress(). Destroy() drops those subscriptions again.
 */
#include "ui/UIMessageBox.h"

#include <algorithm>

#include "content/AssetsManager.h"
#include "content/AudioManager.h"
#include "content/ColorExtensionMethods.h"
#include "model/Config.h"
#include "ui/NumberFormat.h"
#include "ui/UIColors.h"

UIMessageBox::UIMessageBox(std::string_view titleKey, const std::string& message, float height,
                           float width, float textScale, const std::string& textColor)
    : BasePopup(width, height, true, true),
      _okButton(std::make_shared<engine::Button>("button_ok")),
      _title(std::make_shared<UILabel>(titleKey)),
      _message(std::make_shared<engine::RichTextLabel>(
          AssetsManager::FONT_NAME, StyledMessage(message, textScale, textColor),
          width - MESSAGE_MARGIN, engine::TextAlignment::Center)) {
    _title->SetColor(UIColors::MESSAGE_BOX_TEXT_COLOR);
    _title->SetScale(Config::DEFAULT_FONT_SCALE);
    _title->SetY(_background->GetHeight() / 2 - 100.0f);
    AddChild(_title);
    AddChild(_message);
    _okButton->SetY(ButtonsY());
    AddChild(_okButton);
    // Last, because it measures the title and the button where they now stand.
    KeepMessageClear();
}

void UIMessageBox::KeepMessageClear() {
    // The band between the title's bottom and the buttons' top (the two-button box's are as high
    // as OK).
    const engine::Rect title = _title->GetContentRect();
    const engine::Rect button = _okButton->GetContentRect();
    const float top = _title->GetY() + title.y * _title->GetScaleY() - MESSAGE_GAP;
    const float bottom =
        _okButton->GetY() + (button.y + button.height) * _okButton->GetScaleY() + MESSAGE_GAP;
    const engine::Rect message = _message->GetContentRect();
    // The message has not been scaled or moved yet, so its own rectangle compares directly with
    // the band.
    if (message.y + message.height <= top && message.y >= bottom) {
        return;
    }
    // Never enlarges. With top 120, bottom -80 and a message 250 high the scale is 200 / 250 =
    // 0.8; subtracting the scaled centre of the rectangle puts the text's middle at y 20, wherever
    // its origin lies.
    const float scale = std::min(1.0f, (top - bottom) / message.height);
    _message->SetScale(scale);
    _message->SetY((top + bottom) / 2 - (message.y + message.height / 2) * scale);
}

std::string UIMessageBox::StyledMessage(const std::string& message, float textScale,
                                        const std::string& textColor) {
    std::string color = textColor == DEFAULT_TEXT_COLOR
                            ? ColorExtensionMethods::ToHex(UIColors::MESSAGE_BOX_TEXT_COLOR)
                            : textColor;
    return "<style text-scale='" + NumberFormat::Shortest(textScale) + "' text-color='" + color +
           "'>" + message + "</style>";
}

float UIMessageBox::ButtonsY() const {
    return -(_background->GetHeight() / 2) + BUTTON_OFFSET;
}

std::vector<std::shared_ptr<engine::Button>> UIMessageBox::GetButtons() const {
    return {_okButton};
}

// The buttons are subscribed here and not in the constructor, where the virtual GetButtons() would
// not reach a derived override.
void UIMessageBox::Create() {
    for (const auto& button : GetButtons()) {
        _buttonSubscriptions.push_back(button->PressEvent.Subscribe(
            [this](engine::Button& pressed) { HandleButtonSignalPress(pressed); }));
    }
    BasePopup::Create();
}

void UIMessageBox::Destroy() {
    _buttonSubscriptions.clear();
    BasePopup::Destroy();
}

void UIMessageBox::HandleButtonSignalPress(engine::Button& button) {
    if (&button != _okButton.get())
        return;
    AudioManager::PlaySoundEffect(Config::SOUND_BUTTON_PRESSED, 1.0f);
    RaiseClosePopupEvent(std::nullopt);
}
