#pragma once

#include <memory>

#include "engine/Event.h"
#include "engine/Node.h"
#include "engine/Subscription.h"
#include "ui/UIRoundButton.h"

// The share button that the result and objective popups can show. Releasing it raises
// OnShareButtonPressedEvent; the popup answers by taking a screenshot and sharing.
class SharingControl : public engine::Node {
public:
    SharingControl(float offsetX, float offsetY);

    engine::Event<> OnShareButtonPressedEvent;

    const std::shared_ptr<UIRoundButton>& GetSharingButton() const { return _sharingButton; }

private:
    std::shared_ptr<UIRoundButton> _sharingButton;
    float _offsetX;
    float _offsetY;
    engine::Subscription _releaseSubscription;
};
