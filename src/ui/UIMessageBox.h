#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Button.h"
#include "engine/RichTextLabel.h"
#include "engine/Subscription.h"
#include "ui/BasePopup.h"
#include "ui/UILabel.h"

// A titled message with an OK button that closes it, without a return code. The message is
// rich-text markup, already localised by the caller; text from outside the game's files goes
// through UIHtmlLabel::EscapeMarkup first. The colour "#000000" stands for the message-box
// text colour. The buttons act on press.
class UIMessageBox : public BasePopup {
public:
    static constexpr const char* DEFAULT_TEXT_COLOR = "#000000";
    static constexpr float MESSAGE_MARGIN = 80.0f;
    static constexpr float BUTTON_OFFSET = 100.0f;
    // The least room between the message and the title or the buttons.
    static constexpr float MESSAGE_GAP = 20.0f;

    UIMessageBox(std::string_view titleKey, const std::string& message, float height, float width,
                 float textScale, const std::string& textColor);

    void Create() override;
    void Destroy() override;
    virtual void HandleButtonSignalPress(engine::Button& button);
    // As OK does.
    void HandleBackKey() override { RaiseClosePopupEvent(std::nullopt); }
    void HandleEnterKey() override { RaiseClosePopupEvent(std::nullopt); }

    // "<style text-scale='..' text-color='..'>" + message + "</style>".
    static std::string StyledMessage(const std::string& message, float textScale,
                                     const std::string& textColor);

    const std::shared_ptr<UILabel>& GetTitle() const { return _title; }
    // None in the two-button box.
    const std::shared_ptr<engine::Button>& GetOkButton() const { return _okButton; }
    const std::shared_ptr<engine::RichTextLabel>& GetMessage() const { return _message; }

protected:
    // The buttons whose presses Create() subscribes.
    virtual std::vector<std::shared_ptr<engine::Button>> GetButtons() const;
    float ButtonsY() const;

    std::shared_ptr<engine::Button> _okButton;

private:
    // A message too tall for its place at the centre moves between the title and the buttons,
    // shrunk if it must be.
    void KeepMessageClear();

    std::shared_ptr<UILabel> _title;
    std::shared_ptr<engine::RichTextLabel> _message;
    std::vector<engine::Subscription> _buttonSubscriptions;
};
