/*
 * Reuses the message box's layout but swaps its single button for a yes and no pair, each closing
 * the popup with its own return code. The keys raise the same codes directly, without the press
 * sound.
 */
#include "ui/UITwoButtonsMessageBox.h"

#include "content/AudioManager.h"
#include "model/Config.h"

UITwoButtonsMessageBox::UITwoButtonsMessageBox(std::string_view title, const std::string& message,
                                               float height, float width, float textScale,
                                               const std::string& textColor)
    : UIMessageBox(title, message, height, width, textScale, textColor),
      _yesButton(std::make_shared<engine::Button>("button_ok")),
      _noButton(std::make_shared<engine::Button>("button_cancel")) {
    // The base constructor has already added OK and used it to place the message. It leaves the
    // node tree before the pointer is dropped, and from here on _okButton is null.
    _okButton->RemoveFromParent();
    _okButton.reset();
    // A box 600 wide puts yes at 150 and no at -150.
    float x = _background->GetWidth() / 4;
    _yesButton->SetPosition(x, ButtonsY());
    _noButton->SetPosition(-x, ButtonsY());
    AddChild(_yesButton);
    AddChild(_noButton);
}

std::vector<std::shared_ptr<engine::Button>> UITwoButtonsMessageBox::GetButtons() const {
    return {_yesButton, _noButton};
}

void UITwoButtonsMessageBox::HandleButtonSignalPress(engine::Button& button) {
    const char* code = nullptr;
    if (&button == _yesButton.get())
        code = Config::POPUP_RETURN_CODE_YES;
    if (&button == _noButton.get())
        code = Config::POPUP_RETURN_CODE_NO;
    if (!code)
        return;
    AudioManager::PlaySoundEffect(Config::SOUND_BUTTON_PRESSED, 1.0f);
    RaiseClosePopupEvent(code);
}

void UITwoButtonsMessageBox::HandleEnterKey() {
    RaiseClosePopupEvent(Config::POPUP_RETURN_CODE_YES);
}

void UITwoButtonsMessageBox::HandleBackKey() {
    RaiseClosePopupEvent(Config::POPUP_RETURN_CODE_NO);
}
