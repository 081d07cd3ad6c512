/*
 * Lays out a level's summary as labels, a medal or grade, and a row of round buttons, all added as
 * children at fixed heights. Create picks the challenge or campaign builders from _levelType, and
 * those cast _level to the matching class without a check, so the two must agree. The buttons
 * close the popup with a return code, except that a locked challenge not yet bought opens its
 * preview through the navigator. The enter key shares the play button's callback.
 */
#include "popups/LevelObjectiveSummaryView.h"

#include "content/AssetsManager.h"
#include "content/LocalisationHelper.h"
#include "model/CampaignLevel.h"
#include "model/ChallengeLevel.h"
#include "popups/SummaryParts.h"
#include "ui/UIColors.h"
#include "ui/UIHtmlLabel.h"
#include "ui/UIRoundButton.h"
#include "userdata/UserDataManager.h"
#include "views/LevelButton.h"

using namespace SummaryParts;

namespace {

const engine::Color UNBEATEN_COLOR{0.835f, 0.216f, 0.086f, 1};

}  // namespace

// The type is read from the _level member because the parameter has been moved from by then. This
// relies on _level being declared before _levelType, and on a level that is not null.
LevelObjectiveSummaryView::LevelObjectiveSummaryView(std::shared_ptr<Level> level,
                                                     bool isDisplayedDuringGameplay,
                                                     PageNavigator& navigator)
    : _level(std::move(level)),
      _levelType(LevelTypeOf(*_level)),
      _isDisplayedDuringGameplay(isDisplayedDuringGameplay),
      _navigator(navigator) {}

// Gives the player's stored move count; a value below 1 stands for no score yet. A level that is
// not a CampaignLevel is taken to be a ChallengeLevel, so a third kind would need its own branch
// before the unchecked cast.
int LevelObjectiveSummaryView::BestScore() const {
    if (const auto* campaignLevel = dynamic_cast<const CampaignLevel*>(_level.get())) {
        return UserDataManager::GetCampaignLevelNbMoves(*campaignLevel);
    }
    return UserDataManager::GetChallengeLevelNbMoves(static_cast<const ChallengeLevel&>(*_level));
}

// True when the level's solution belongs to the current player and the level is flagged as
// improved. With no holder, no player or a campaign level the tests stop early and give false, so
// no empty pointer is read.
bool LevelObjectiveSummaryView::HasImproved() const {
    const auto* challengeLevel = dynamic_cast<const ChallengeLevel*>(_level.get());
    return challengeLevel != nullptr && challengeLevel->SolutionUser && UserDataManager::Player &&
           challengeLevel->SolutionUser->ID == UserDataManager::Player->ID &&
           challengeLevel->HasBeenImproved;
}

// Equalling the solution is enough: against 12 moves, a best of 12 wins and 13 does not. The test
// on best > 0 keeps an unplayed level, whose 0 would pass the comparison, from counting as won.
bool LevelObjectiveSummaryView::HasWon() const {
    const int best = BestScore();
    return _levelType == LevelTypeEnum::Challenge && best > 0 && _level->Solution.NbMoves() >= best;
}

void LevelObjectiveSummaryView::Create() {
    BasePopup::Create();
    // The summary's own panel is its frame: the message box's would show around it.
    _background->RemoveFromParent();
    AddHeader(*this, *_level, 528,
              _level->Number > 0 ? LevelTitle(*_level) : LocalisationHelper::Get("level_nb_label"));
    if (_levelType == LevelTypeEnum::Campaign) {
        AddCampaignGoal(*this, *_level);
    } else {
        BuildChallengeGoal();
    }
    BuildBestScore();
    if (_levelType == LevelTypeEnum::Challenge) {
        BuildChallengeMedal();
    } else {
        BuildCampaignGrade();
    }
    BuildButtons();
}

void LevelObjectiveSummaryView::Destroy() {
    BasePopup::Destroy();
    _subscriptions.clear();
    // Tweens are stopped while the children are still attached: once removed they are out of the
    // tree, and the grade's glow repeats forever.
    StopAllTweensInTree();
    RemoveAllChildren();
}

void LevelObjectiveSummaryView::BuildChallengeGoal() {
    const auto& level = static_cast<const ChallengeLevel&>(*_level);
    AddLabel(*this, "level_by", "", 0, LEVEL_BY_Y, 0.55f);
    AddLabel(*this, "", level.Creator ? level.Creator->DisplayName : "", 0, CREATOR_NAME_Y, 0.55f);
    if (level.SolutionUser) {
        AddLabel(*this, "challenger_label", "", 0, 335, 0.9f);
        AddLabel(*this, "", std::to_string(level.Solution.NbMoves()), 0, 280, 1)
            ->SetColor(UIColors::LIGHT_TEXT_COLOR);
        AddLabel(*this, "", level.SolutionUser->DisplayName, 0, 226, 0.55f)
            ->SetColor(UIColors::LIGHT_TEXT_COLOR);
    } else {
        AddLabel(*this, "unbeaten_label", "", 0, 280, Config::MEDIUM_FONT_SCALE)
            ->SetColor(UNBEATEN_COLOR);
    }
}

void LevelObjectiveSummaryView::BuildBestScore() {
    const bool isChallenge = _levelType == LevelTypeEnum::Challenge;
    AddLabel(*this, "your_best_score_label", "", 0, isChallenge ? 132 : 192, 1);
    const int best = BestScore();
    AddLabel(*this, "", best < 1 ? "-" : std::to_string(best), 0, isChallenge ? 57 : 115, 1.7f);
}

void LevelObjectiveSummaryView::BuildChallengeMedal() {
    constexpr float MEDAL_Y = -131;
    std::string sprite = "ntd_failed";
    std::string label;
    Glow glow{0.1f, 4};
    // HasImproved is asked first because a player who improved the level can also satisfy HasWon,
    // and the improvement must take precedence.
    if (HasImproved()) {
        sprite = "ntd_improved";
        label = "improved_label";
        glow = {0.2f, 1};
    } else if (HasWon()) {
        sprite = "ntd_won";
        label = "won_label";
        glow = {0.15f, 2};
    } else if (UserDataManager::ChallengeLevelNbMoves.Find(_level->Number) != nullptr &&
               *UserDataManager::ChallengeLevelNbMoves.Find(_level->Number) > 0) {
        // The failed caption needs a stored count above 0: a level never played shows the same
        // sprite with no words under it.
        label = "failed_label";
    }
    const auto medal = AddGlowingSprite(*this, sprite, MEDAL_Y, glow.Alpha, glow.Period, 0.9f);
    if (!label.empty()) {
        // White, under the medal: purple would not read on the purple panel.
        AddLabel(*this, label, "", 0, MedalLabelY(*medal, MEDAL_Y), Config::MEDIUM_FONT_SCALE)
            ->SetColor(WHITE);
    }
}

void LevelObjectiveSummaryView::BuildCampaignGrade() {
    const auto& level = static_cast<const CampaignLevel&>(*_level);
    const LevelStateEnum state = UserDataManager::GetCampaignLevelState(level);
    const Glow glow = GlowOfState(state);
    // The glow is a second tile, blended additively, that swells to 1.6 while fading to nothing.
    // Both tweens share one period, so each swell ends fully transparent and the jump back to the
    // start does not show.
    auto copy = std::make_shared<LevelButton>(_level, state, false, false);
    copy->SetBlendMode(engine::BlendMode::Additive);
    copy->SetY(-95);
    copy->SetAlpha(glow.Alpha);
    copy->RunTween(engine::Tween::To(engine::TweenProperty::Alpha, 0, glow.Period)
                       .Repeat(engine::Tween::Forever));
    copy->RunTween(engine::Tween::To(engine::TweenProperty::Scale, 1.6f, glow.Period)
                       .Repeat(engine::Tween::Forever));
    AddChild(copy);
    auto button = std::make_shared<LevelButton>(_level, state, false, false);
    button->SetY(-95);
    AddChild(button);
    if (level.IsLocked) {
        auto shadow = std::make_shared<UIHtmlLabel>(
            "win_more_to_unlock", 800, "text-color='#000000'", engine::TextAlignment::Center);
        shadow->SetPosition(-1, -341);
        shadow->SetScale(Config::SMALL_FONT_SCALE);
        AddChild(shadow);
        auto text = std::make_shared<UIHtmlLabel>("win_more_to_unlock", 800, "",
                                                  engine::TextAlignment::Center);
        text->SetPosition(0, -340);
        text->SetScale(Config::SMALL_FONT_SCALE);
        AddChild(text);
    }
}

void LevelObjectiveSummaryView::AddButton(const std::string& icon, const std::string& sound,
                                          float x, bool onPress, std::function<void()> action) {
    auto button = std::make_shared<UIRoundButton>(icon, sound);
    button->SetPosition(x, BUTTONS_Y);
    AddChild(button);
    engine::Event<engine::Button&>& signal =
        onPress ? button->Button->PressEvent : button->Button->ReleaseEvent;
    _subscriptions.push_back(
        signal.Subscribe([action = std::move(action)](engine::Button&) { action(); }));
}

void LevelObjectiveSummaryView::BuildButtons() {
    const bool isCreator = UserDataManager::IsPlayerTheCreator(_level.get());
    // A locked level stays playable for its creator, and so do levels numbered below 3: a locked
    // campaign level 2 gets a play button, while a locked level 5 by someone else gets none and
    // leaves _play empty, which HandleEnterKey tests for.
    if (!_level->IsLocked || isCreator || _level->Number < 3) {
        _play = [this] { RaiseClosePopupEvent(GAME_PAGE_RETURN_CODE); };
        AddButton("icon_play", "Poc", 194, false, _play);
    } else if (_levelType == LevelTypeEnum::Challenge) {
        // The purchase is looked up at the click, not when the popup is built, so one made in
        // between counts.
        _play = [this] {
            if (UserDataManager::HasBoughtChallengeLevel(*_level)) {
                RaiseClosePopupEvent(GAME_PAGE_RETURN_CODE);
            } else {
                _navigator.GoToPage(PageEnum::GamePage, _level, GamePageModeEnum::Preview, -1, -1);
            }
        };
        AddButton("icon_play", "Pic", 194, false, _play);
    }
    AddButton("icon_list", "Poc", -194, false,
              [this] { RaiseClosePopupEvent(LEVEL_SELECTION_RETURN_CODE); });
    if (_isDisplayedDuringGameplay) {
        AddButton("icon_replay", "Poc", 0, true,
                  [this] { RaiseClosePopupEvent(RESTART_RETURN_CODE); });
    }
}

// Before play the key is ignored here. IsClosing keeps a repeated key from raising the close event
// twice.
void LevelObjectiveSummaryView::HandleBackKey() {
    if (_isDisplayedDuringGameplay && !IsClosing())
        RaiseClosePopupEvent(GAME_PAGE_RETURN_CODE);
}

void LevelObjectiveSummaryView::HandleEnterKey() {
    if (_play && !IsClosing())
        _play();
}
