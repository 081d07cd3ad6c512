#pragma once

#include <memory>
#include <vector>

#include "engine/Subscription.h"
#include "model/Level.h"
#include "model/LevelEnums.h"
#include "ui/BasePopup.h"
#include "ui/PageNavigator.h"

// The goal of a level before it is played, and the pause popup during play: the grades' move
// counts or the challenge's record and holder, the player's best score, the grade or medal won.
class LevelObjectiveSummaryView : public BasePopup {
public:
    static constexpr const char* GAME_PAGE_RETURN_CODE = "GamePage";
    static constexpr const char* LEVEL_SELECTION_RETURN_CODE = "LevelSelection";
    static constexpr const char* RESTART_RETURN_CODE = "Restart";
    static constexpr float BUTTONS_Y = -451;

    // The navigator opens the preview of a challenge level the player has not bought.
    LevelObjectiveSummaryView(std::shared_ptr<Level> level, bool isDisplayedDuringGameplay,
                              PageNavigator& navigator);

    void Create() override;
    void Destroy() override;
    // During play the back key closes the pause popup: play goes on (a desktop habit).
    void HandleBackKey() override;
    // Its play button, when it has one.
    void HandleEnterKey() override;

    // Challenge levels only.
    bool HasImproved() const;
    bool HasWon() const;

private:
    void BuildChallengeGoal();
    void BuildBestScore();
    void BuildChallengeMedal();
    void BuildCampaignGrade();
    void BuildButtons();
    // A round button whose signal closes the popup with the code.
    void AddButton(const std::string& icon, const std::string& sound, float x, bool onPress,
                   std::function<void()> action);
    int BestScore() const;

    std::shared_ptr<Level> _level;
    LevelTypeEnum _levelType;
    bool _isDisplayedDuringGameplay;
    PageNavigator& _navigator;
    std::vector<engine::Subscription> _subscriptions;
    std::function<void()> _play;
};
