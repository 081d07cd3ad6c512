/*
 * Lays out a button for each reward that the catalogue lists for the level type, and lets one of
 * them be picked. A press plays a sound and enlarges the button; the release goes to
 * RaiseRewardSelectedEvent, which fades the whole view out, records the pick with the analytics
 * and then tells the listeners.
 */
#include "popups/RewardSelectView.h"

#include "content/AssetsManager.h"
#include "content/AudioManager.h"
#include "model/AnalyticsManager.h"

namespace {

using engine::Tween;
using engine::TweenProperty;

const char* RewardTypeName(RewardTypeEnum type) {
    switch (type) {
        case RewardTypeEnum::DeparturePermitPoint:
            return "DeparturePermitPoint";
        case RewardTypeEnum::LandingPermitPoint:
            return "LandingPermitPoint";
        case RewardTypeEnum::Hint:
            return "Hint";
    }
    return "";
}

}  // namespace

RewardSelectView::RewardSelectView(LevelTypeEnum levelType) {
    // A level type without an entry leaves _rewards empty, and the view then has no buttons.
    const auto found = AssetsManager::RewardCollection.find(levelType);
    if (found != AssetsManager::RewardCollection.end()) {
        _rewards = found->second;
    }
    // Three rewards land at -184, 0 and 184, centred on the view; a fourth would sit at 368 and
    // spoil the symmetry.
    float x = -BUTTON_SPACING;
    for (const GameReward& reward : _rewards) {
        auto button = std::make_shared<RewardButton>(reward);
        button->SetX(x);
        x += BUTTON_SPACING;
        _rewardButtons.push_back(button);
        AddChild(button);
    }
}

void RewardSelectView::OnAddedToStage() {
    SetScale(0);
    SetAlpha(0);
    RunTween(Tween::To(TweenProperty::Scale, 1, 0.3f, engine::Easing::ExpoIn));
    RunTween(Tween::To(TweenProperty::Alpha, 1, 0.3f, engine::Easing::ExpoIn));
    for (const auto& rewardButton : _rewardButtons) {
        // The handlers can hold a plain pointer because _rewardButtons owns the button and the
        // subscriptions are dropped when the view leaves the stage.
        RewardButton* raw = rewardButton.get();
        _buttonSubscriptions.push_back(raw->Button->PressEvent.Subscribe([raw](engine::Button&) {
            AudioManager::PlaySoundEffect("Poc");
            raw->RunTween(Tween::To(TweenProperty::Scale, 1.15f, 0.2f, engine::Easing::ElasticOut));
        }));
        _buttonSubscriptions.push_back(raw->Button->ReleaseEvent.Subscribe(
            [this, raw](engine::Button&) { RaiseRewardSelectedEvent(raw->Reward); }));
    }
}

void RewardSelectView::OnRemovedFromStage() {
    _buttonSubscriptions.clear();
}

void RewardSelectView::RaiseRewardSelectedEvent(const GameReward& reward) {
    // One reward per view, however quickly the buttons are pressed.
    if (!RewardSelectedEvent.HasListeners() || _hasSelected) {
        return;
    }
    _hasSelected = true;
    // Ends the opening tweens, which would otherwise go on pulling scale and alpha towards 1
    // against the closing ones.
    StopAllTweens();
    RunTween(Tween::To(TweenProperty::Alpha, 0, 0.1f, engine::Easing::ExpoIn));
    RunTween(
        Tween::To(TweenProperty::Scale, 0, 0.1f, engine::Easing::ExpoIn).OnComplete([this, reward] {
            AnalyticsManager::NewEvent("RewardSelected", "RewardType", RewardTypeName(reward.Type));
            RewardSelectedEvent.Raise(RewardEventArgs{reward});
        }));
}
