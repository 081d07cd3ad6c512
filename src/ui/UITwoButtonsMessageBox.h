#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/UIMessageBox.h"

// A message box with yes and no buttons in place of OK; it closes with "Yes" or "No".
class UITwoButtonsMessageBox : public UIMessageBox {
public:
    UITwoButtonsMessageBox(std::string_view title, const std::string& message, float height,
                           float width, float textScale, const std::string& textColor);

    void HandleButtonSignalPress(engine::Button& button) override;
    // As no does.
    void HandleBackKey() override;
    // Yes, the box's main button.
    void HandleEnterKey() override;

    const std::shared_ptr<engine::Button>& GetYesButton() const { return _yesButton; }
    const std::shared_ptr<engine::Button>& GetNoButton() const { return _noButton; }

protected:
    std::vector<std::shared_ptr<engine::Button>> GetButtons() const override;

private:
    std::shared_ptr<engine::Button> _yesButton;
    std::shared_ptr<engine::Button> _noButton;
};
