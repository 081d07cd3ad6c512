#pragma once

#include <memory>
#include <vector>

#include "engine/Event.h"
#include "engine/Node.h"
#include "model/GameReward.h"
#include "model/LevelEnums.h"
#include "popups/RewardButton.h"

struct RewardEventArgs {
    GameReward Reward;
};

// The choice of one reward among the three the catalogue offers for a kind of level: play
// tickets, build tickets and hint points, side by side. It reports the pick; the owner credits it.
class RewardSelectView : public engine::Node {
public:
    static constexpr float BUTTON_SPACING = 184;

    explicit RewardSelectView(LevelTypeEnum levelType);

    void RaiseRewardSelectedEvent(const GameReward& reward);
    engine::Event<const RewardEventArgs&> RewardSelectedEvent;

    const std::vector<std::shared_ptr<RewardButton>>& RewardButtons() const {
        return _rewardButtons;
    }

protected:
    void OnAddedToStage() override;
    void OnRemovedFromStage() override;

private:
    std::vector<GameReward> _rewards;
    std::vector<std::shared_ptr<RewardButton>> _rewardButtons;
    std::vector<engine::Subscription> _buttonSubscriptions;
    bool _hasSelected = false;
};
