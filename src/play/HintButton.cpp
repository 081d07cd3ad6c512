/*
 * Shows the count of hint points on the hint button and rewrites its text only when the count has
 * changed.
 */
#include "play/HintButton.h"

#include <string>

#include "userdata/UserDataManager.h"

HintButton::HintButton() : UIRoundButton("icon_hint", "Poc") {
    _nbHintsLabel = std::make_shared<UIShadowedLabel>();
    // Beside the bulb rather than on it.
    _nbHintsLabel->SetPosition(COUNT_POSITION_X, COUNT_POSITION_Y);
    _nbHintsLabel->SetScale(COUNT_SCALE);
    AddChild(_nbHintsLabel);
    UpdateNbHints();
}

void HintButton::UpdateNbHints() {
    // The optional is empty at first and so differs from any number: the constructor's call always
    // writes the text.
    if (_shownHintPoints != UserDataManager::HintPoints) {
        _shownHintPoints = UserDataManager::HintPoints;
        _nbHintsLabel->SetText(std::to_string(*_shownHintPoints));
    }
}
