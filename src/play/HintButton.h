#pragma once

#include <memory>
#include <optional>

#include "ui/UIRoundButton.h"
#include "ui/UIShadowedLabel.h"

// The hint button of the game page, showing the player's hint points under its icon.
class HintButton : public UIRoundButton {
public:
    static constexpr float COUNT_POSITION_X = 34;
    static constexpr float COUNT_POSITION_Y = -38;
    static constexpr float COUNT_SCALE = 0.8f;

    HintButton();

    // Shows the player's hint points; cheap when they have not changed.
    void UpdateNbHints();
    const std::shared_ptr<UIShadowedLabel>& GetNbHintsLabel() const { return _nbHintsLabel; }

private:
    std::shared_ptr<UIShadowedLabel> _nbHintsLabel;
    std::optional<int> _shownHintPoints;
};
