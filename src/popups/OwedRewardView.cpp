#include "popups/OwedRewardView.h"

#include "content/LocalisationHelper.h"
#include "engine/Sprite.h"
#include "ui/UIShadowedLabel.h"
#include "userdata/UserDataManager.h"

namespace {

constexpr float TITLE_Y = 300;
constexpr float MEDAL_Y = 110;
constexpr float INFO_Y = -110;
constexpr float INFO_WIDTH = 560;
constexpr float REWARDS_Y = -260;

}  // namespace

OwedRewardView::OwedRewardView(std::string campaignLevelKey)
    : _campaignLevelKey(std::move(campaignLevelKey)) {}

void OwedRewardView::Create() {
    BasePopup::Create();
    _background->RemoveFromParent();
    AddChild(std::make_shared<engine::Sprite>("textured_popup_background"));

    auto title = std::make_shared<UIShadowedLabel>();
    title->SetText(LocalisationHelper::Get("level_nb_label") + " " + _campaignLevelKey);
    title->SetY(TITLE_Y);
    AddChild(title);

    auto medal = std::make_shared<engine::Sprite>("level_medal");
    medal->SetY(MEDAL_Y);
    AddChild(medal);

    auto info = std::make_shared<UIHtmlLabel>("choose_your_reward_label", INFO_WIDTH, "",
                                              engine::TextAlignment::Center);
    info->SetY(INFO_Y);
    AddChild(info);

    _rewardSelectView = std::make_shared<RewardSelectView>(LevelTypeEnum::Campaign);
    _rewardSelectView->SetY(REWARDS_Y);
    _rewardSelected =
        _rewardSelectView->RewardSelectedEvent.Subscribe([this](const RewardEventArgs& args) {
            _rewardSelected.Cancel();
            UserDataManager::ManageOwedReward(args.Reward, _campaignLevelKey);
            RaiseClosePopupEvent(std::nullopt);
        });
    AddChild(_rewardSelectView);
}

void OwedRewardView::Destroy() {
    _rewardSelected.Cancel();
    BasePopup::Destroy();
}
