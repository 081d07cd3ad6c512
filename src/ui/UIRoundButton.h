#pragma once

#include <memory>
#include <string>

#include "engine/Button.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "ui/ButtonFeedback.h"

// A round "Popup_button" with an icon drawn over it; the whole node bounces. Owners attach their
// actions to Button's signals and test IsEnabled themselves: IsEnabled only silences the press
// feedback. The node is as large as the button's picture.
class UIRoundButton : public engine::Node {
public:
    UIRoundButton(const std::string& overlayElementName, std::string soundOnPressed);

    std::shared_ptr<engine::Button> Button;
    bool IsEnabled = true;

    const std::shared_ptr<engine::Sprite>& GetOverlay() const { return _overlay; }
    // The white cost of a ticket button, at the icon's lower right corner: under its centre it
    // would cover the ticket's drawing.
    void AddCost(int cost);

protected:
    void OnAddedToStage() override;
    void OnRemovedFromStage() override;

private:
    std::shared_ptr<engine::Sprite> _overlay;
    ButtonFeedback _feedback;
};
