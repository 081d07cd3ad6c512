#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/Button.h"
#include "ui/ButtonFeedback.h"
#include "ui/UILabel.h"

// The game's labelled button: the "default_button" picture with a white localised label 10
// units above its centre. While on the stage it gives the press feedback, unless its owner took
// that over with DontHandleSignals().
class UIButton : public engine::Button {
public:
    UIButton(std::string_view translationKey, std::string soundOnPressed);

    void DontHandleSignals();
    void ChangeText(std::string_view translationKey);
    const std::string& GetTranslationKey() const { return _translationKey; }
    const std::shared_ptr<UILabel>& GetLabel() const { return _label; }

protected:
    void OnAddedToStage() override;
    void OnRemovedFromStage() override;

private:
    std::string _translationKey;
    bool _handleSignals = true;
    std::shared_ptr<UILabel> _label;
    ButtonFeedback _feedback;
};
