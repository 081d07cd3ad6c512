#pragma once

#include <memory>

#include "engine/Button.h"
#include "engine/Sprite.h"
#include "model/GameReward.h"
#include "ui/UIShadowedLabel.h"

// One reward offered after a win: its icon on a round button and how many points it gives.
class RewardButton : public engine::Node {
public:
    // A reward of another type than the three fails with "unkown reward".
    explicit RewardButton(const GameReward& reward);

    GameReward Reward;
    std::shared_ptr<engine::Button> Button;
    std::shared_ptr<engine::Sprite> RewardSprite;
    std::shared_ptr<UIShadowedLabel> Label;

    static const char* IconOf(RewardTypeEnum type);
};
