#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/Subscription.h"
#include "model/Level.h"
#include "model/LevelEnums.h"
#include "model/LevelResult.h"
#include "popups/PlayedGameFacts.h"
#include "popups/RatingView.h"
#include "popups/RewardSelectView.h"
#include "ui/BasePopup.h"
#include "ui/UIHtmlLabel.h"
#include "ui/UIRoundButton.h"

// What a finished game earned: the score, the grade, a new-best-score stamp, then the reward
// choice, the rating of a challenge and the way on. In the editor it is the publishing form.
class LevelResultSummaryView : public BasePopup {
public:
    static constexpr const char* RESTART_RETURN_CODE = "Restart";
    static constexpr const char* LEVEL_SELECT_RETURN_CODE = "LevelSelect";
    static constexpr const char* NEXT_RETURN_CODE = "Next";
    static constexpr const char* PUBLISH_LEVEL_RETURN_CODE = "PublishLevel";
    static constexpr float BUTTONS_Y = -447;
    static constexpr float BUTTON_SPACING = 184;
    static constexpr float SHADOW_ALPHA = 0.7f;
    static constexpr float SHADOW_FADE_DURATION = 0.5f;

    // Without a result (the editor's publish button during a test) only the publishing form shows.
    LevelResultSummaryView(std::shared_ptr<Level> level, std::optional<LevelResult> result,
                           PlayedGameFacts game, bool isNextLevelButtonAvailable, bool isEditor,
                           bool isPublishingANewLevel);

    void Create() override;
    void Destroy() override;

    bool HasWon() const;
    bool HasImproved() const;

    void DisplayReward();
    void HandleRewardSelected(const RewardEventArgs& args);
    void GoToStepAfterReward();
    void HandleRatedEvent(const RatingEventArgs& args);
    void Rate(float rating);
    void DisplayNavigation();
    void DisplayPublishingNavigation();
    // A line of the publishing form between its header and its question (that the test found a
    // shorter solution than the shuffle).
    void ShowPublishingNote(const std::string& key);
    void DoAppearEffect(engine::Node& target, float delay);
    // The hints tutorial's lesson on rewards: a shade around the reward buttons and what each
    // one gives.
    void DisplayRewardsTutorial();
    bool IsShowingRewardsTutorial() const {
        return _shadowContainer && _shadowContainer->GetParent() != nullptr;
    }

    const std::shared_ptr<RewardSelectView>& GetRewardSelectView() const {
        return _rewardSelectView;
    }
    const std::shared_ptr<RatingView>& GetRatingView() const { return _ratingView; }
    const std::shared_ptr<UIHtmlLabel>& GetInfoLabel() const { return _infoLabel; }
    // The navigation buttons shown, by icon.
    std::shared_ptr<engine::Node> FindButton(const std::string& icon) const;
    bool ShowsNewBestScore() const { return _newBestScore != nullptr; }

private:
    bool IsLost() const { return _result && _result->HasLostBeforeTheEnd(); }
    bool IsPublishingForm() const { return _isPublishingANewLevel || !_result; }
    void BuildChallengeHeader();
    void BuildScore();
    void BuildChallengeGrade();
    void BuildCampaignGrade();
    void BuildNewBestScore();
    std::shared_ptr<UIRoundButton> AddNavigationButton(const std::string& icon, float x,
                                                       const char* returnCode);

    std::shared_ptr<Level> _level;
    std::optional<LevelResult> _result;
    LevelTypeEnum _levelType;
    bool _isNextLevelButtonAvailable;
    bool _isEditor;
    bool _isPublishingANewLevel;
    PlayedGameFacts _game;
    std::shared_ptr<RewardSelectView> _rewardSelectView;
    std::shared_ptr<RatingView> _ratingView;
    std::shared_ptr<UIHtmlLabel> _infoLabel;
    std::shared_ptr<engine::Node> _shadowContainer;
    std::shared_ptr<engine::Node> _newBestScore;
    std::vector<std::pair<std::string, std::shared_ptr<engine::Node>>> _buttons;
    engine::Subscription _rewardSubscription;
    engine::Subscription _ratingSubscription;
    std::vector<engine::Subscription> _buttonSubscriptions;
};
