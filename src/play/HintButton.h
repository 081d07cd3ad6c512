#pragma once

#include <memory>
#include <optional>

#include "ui/UIRoundButton.h"
#include "ui/UIShadowedLabel.h"

// The hint button of the game page, showing the player's hint points under its icon.
class HintButton : public UIRoundButton {
public:
    HintButton();

    // Shows the player's hint points; cheap when they have not changed.
    void UpdateNbHints();
    const std::shared_ptr<UIShadowedLabel>& GetNbHintsLabel() const { return _nbHintsLabel; }

private:
    std::shared_ptr<UIShadowedLabel> _nbHintsLabel;
    std::optional<int> _shownHintPoints;
};
