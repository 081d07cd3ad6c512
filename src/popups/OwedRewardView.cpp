/*
 * Builds the popup that offers an unchosen reward again. The OwedReward given to the constructor
 * drives the title, the grade picture and the kind of level whose rewards are offered, and it is
 * handed back to UserDataManager with the pick. Create subscribes to the choice and Destroy ends
 * that subscription.
 */
#include "popups/OwedRewardView.h"

#include "content/LocalisationHelper.h"
#include "engine/Sprite.h"

namespace {

constexpr float TITLE_Y = 300;
constexpr float GRADE_Y = 110;
constexpr float INFO_Y = -110;
constexpr float INFO_WIDTH = 560;
constexpr float REWARDS_Y = -260;

}  // namespace

OwedRewardView::OwedRewardView(OwedReward owed) : _owed(std::move(owed)) {}

void OwedRewardView::Create() {
    BasePopup::Create();
    _background->RemoveFromParent();
    AddChild(std::make_shared<engine::Sprite>("textured_popup_background"));

    _title = std::make_shared<UIShadowedLabel>();
    _title->SetText(LocalisationHelper::Get("level_nb_label") + " " + _owed.LevelName());
    _title->SetY(TITLE_Y);
    AddChild(_title);

    auto grade = std::make_shared<engine::Sprite>(
        _owed.LevelType == LevelTypeEnum::Campaign ? "level_medal" : "ntd_improved");
    grade->SetY(GRADE_Y);
    AddChild(grade);

    auto info = std::make_shared<UIHtmlLabel>("choose_your_reward_label", INFO_WIDTH, "",
                                              engine::TextAlignment::Center);
    info->SetY(INFO_Y);
    AddChild(info);

    _rewardSelectView = std::make_shared<RewardSelectView>(_owed.LevelType);
    _rewardSelectView->SetY(REWARDS_Y);
    _rewardSelected =
        _rewardSelectView->RewardSelectedEvent.Subscribe([this](const RewardEventArgs& args) {
            // The subscription ends first, so a second pick cannot credit the same debt again; the
            // debt is settled before the popup asks to close.
            _rewardSelected.Cancel();
            UserDataManager::ManageOwedReward(args.Reward, _owed);
            RaiseClosePopupEvent(std::nullopt);
        });
    AddChild(_rewardSelectView);
}

void OwedRewardView::Destroy() {
    _rewardSelected.Cancel();
    BasePopup::Destroy();
}
