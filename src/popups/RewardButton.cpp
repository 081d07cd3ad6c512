/*
 * Maps a reward type to its icon, then stacks the round button, the icon and the number as
 * children of one node.
 */
#include "popups/RewardButton.h"

#include <string>

#include "model/ModelError.h"

const char* RewardButton::IconOf(RewardTypeEnum type) {
    switch (type) {
        case RewardTypeEnum::DeparturePermitPoint:
            return "icon_play_ticket";
        case RewardTypeEnum::LandingPermitPoint:
            return "icon_create_ticket";
        case RewardTypeEnum::Hint:
            return "icon_hint";
    }
    throw ModelError("unkown reward");
}

RewardButton::RewardButton(const GameReward& reward) : Reward(reward) {
    // The icon comes first: a type outside the switch throws here, before the button or another
    // child is made, so no half-built RewardButton is left behind.
    const char* icon = IconOf(reward.Type);
    Button = std::make_shared<engine::Button>("Popup_button");
    Button->SetUserData(reward);
    AddChild(Button);
    RewardSprite = std::make_shared<engine::Sprite>(icon);
    AddChild(RewardSprite);
    Label = std::make_shared<UIShadowedLabel>();
    Label->SetText(std::to_string(reward.Number));
    // Under the icon's lower right, not on the icon.
    Label->SetPosition(34, -38);
    Label->SetScale(0.8f);
    AddChild(Label);
}
