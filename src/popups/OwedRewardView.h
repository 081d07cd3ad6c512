#pragma once

#include <memory>
#include <string>

#include "engine/Subscription.h"
#include "popups/RewardSelectView.h"
#include "ui/BasePopup.h"
#include "ui/UIHtmlLabel.h"
#include "ui/UIShadowedLabel.h"
#include "userdata/UserDataManager.h"

// The reward of a win that was never chosen (the game closed on its result), offered again: the
// level and its grade, then the three rewards of its kind of level. Picking one credits it and
// clears the debt in one write, then closes the popup; there is no other way out.
class OwedRewardView : public BasePopup {
public:
    explicit OwedRewardView(OwedReward owed);

    void Create() override;
    void Destroy() override;

    const OwedReward& Owed() const { return _owed; }
    std::string Title() const { return _title ? _title->GetText() : ""; }
    const std::shared_ptr<RewardSelectView>& GetRewardSelectView() const {
        return _rewardSelectView;
    }

private:
    OwedReward _owed;
    std::shared_ptr<UIShadowedLabel> _title;
    std::shared_ptr<RewardSelectView> _rewardSelectView;
    engine::Subscription _rewardSelected;
};
