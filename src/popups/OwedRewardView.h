#pragma once

#include <memory>
#include <string>

#include "engine/Subscription.h"
#include "popups/RewardSelectView.h"
#include "ui/BasePopup.h"
#include "ui/UIHtmlLabel.h"

// The reward of a medal that was never chosen (the game closed on its result), offered again: the
// level, then the campaign's three rewards. Picking one credits it and clears the debt in one
// write, then closes the popup; there is no other way out.
class OwedRewardView : public BasePopup {
public:
    explicit OwedRewardView(std::string campaignLevelKey);

    void Create() override;
    void Destroy() override;

    const std::string& CampaignLevelKey() const { return _campaignLevelKey; }
    const std::shared_ptr<RewardSelectView>& GetRewardSelectView() const {
        return _rewardSelectView;
    }

private:
    std::string _campaignLevelKey;
    std::shared_ptr<RewardSelectView> _rewardSelectView;
    engine::Subscription _rewardSelected;
};
