#pragma once

#include <memory>

#include "ui/UIRoundButton.h"
#include "ui/UIShadowedLabel.h"

// The hint button of the game page, showing the player's hint points under its icon.
class HintButton : public UIRoundButton {
public:
    HintButton();

    void UpdateNbHints();
    const std::shared_ptr<UIShadowedLabel>& GetNbHintsLabel() const { return _nbHintsLabel; }

private:
    std::shared_ptr<UIShadowedLabel> _nbHintsLabel;
};
