/*
 * Places a round button at the given offset and passes its releases on through
 * OnShareButtonPressedEvent, which carries no arguments.
 */
#include "popups/SharingControl.h"

SharingControl::SharingControl(float offsetX, float offsetY)
    : _sharingButton(std::make_shared<UIRoundButton>("icon_share", "Poc")),
      _offsetX(offsetX),
      _offsetY(offsetY) {
    _sharingButton->SetPosition(_offsetX, _offsetY);
    AddChild(_sharingButton);
    _releaseSubscription = _sharingButton->Button->ReleaseEvent.Subscribe(
        [this](engine::Button&) { OnShareButtonPressedEvent.Raise(); });
}
