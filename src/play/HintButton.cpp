#include "play/HintButton.h"

#include <string>

#include "userdata/UserDataManager.h"

HintButton::HintButton() : UIRoundButton("icon_hint", "Poc") {
    _nbHintsLabel = std::make_shared<UIShadowedLabel>();
    _nbHintsLabel->SetPosition(0, -17);
    AddChild(_nbHintsLabel);
    UpdateNbHints();
}

void HintButton::UpdateNbHints() {
    if (_shownHintPoints != UserDataManager::HintPoints) {
        _shownHintPoints = UserDataManager::HintPoints;
        _nbHintsLabel->SetText(std::to_string(*_shownHintPoints));
    }
}
