/*
 * Shows how a game ended and offers what comes next. Create builds the header, the score and, when
 * there is a result, the grade with its jingle, then ends with the publishing buttons, the
 * navigation buttons or the reward step. The reward step waits for a choice if one is due, and
 * leads to the same navigation buttons either way. Those close the popup with a return code and
 * leave the action to whoever receives it. HasWon and HasImproved compare the game with the
 * solution held by _level, which must still be the one from before the game.
 */
#include "popups/LevelResultSummaryView.h"

#include "content/AssetsManager.h"
#include "content/AudioManager.h"
#include "content/LocalisationHelper.h"
#include "engine/AtlasManager.h"
#include "engine/Stage.h"
#include "model/CampaignLevel.h"
#include "model/ChallengeLevel.h"
#include "popups/ShakeUtil.h"
#include "popups/SummaryParts.h"
#include "ui/UIColors.h"
#include "ui/UIRoundButton.h"
#include "userdata/AchievementsManager.h"
#include "userdata/UserDataManager.h"
#include "views/LevelButton.h"

using namespace SummaryParts;

namespace {

using engine::Tween;
using engine::TweenProperty;

constexpr float GRADE_Y_CHALLENGE = -122;
constexpr float GRADE_Y_CAMPAIGN = -95;
constexpr float NEW_BEST_SCORE_SCALE = 0.72f;
constexpr float PUBLISHING_NOTE_Y = 226;
constexpr float PUBLISHING_NOTE_WIDTH = 520;

}  // namespace

LevelResultSummaryView::LevelResultSummaryView(std::shared_ptr<Level> level,
                                               std::optional<LevelResult> result,
                                               PlayedGameFacts game,
                                               bool isNextLevelButtonAvailable, bool isEditor,
                                               bool isPublishingANewLevel)
    : _level(std::move(level)),
      _result(std::move(result)),
      _levelType(LevelTypeOf(*_level)),
      _isNextLevelButtonAvailable(isNextLevelButtonAvailable),
      _isEditor(isEditor),
      _isPublishingANewLevel(isPublishingANewLevel),
      _game(game) {}

// A tie with the solution is a win. Against a solution of 10 moves, 10 wins, 9 wins if it is
// unpublished and improves if not, and 11 does neither. HasImproved requires the opposite flag, so
// the two never hold together.
bool LevelResultSummaryView::HasWon() const {
    // A shorter solution the level service did not take is a win, not an improvement.
    const int solution = _level->Solution.NbMoves();
    return _result && !IsLost() &&
           (_game.NbMoves == solution ||
            (_game.NbMoves < solution && _result->IsSolutionUnpublished));
}

bool LevelResultSummaryView::HasImproved() const {
    return _result && !IsLost() && !_result->IsSolutionUnpublished &&
           _game.NbMoves < _level->Solution.NbMoves();
}

void LevelResultSummaryView::Create() {
    BasePopup::Create();
    // The summary's own panel is its frame: the message box's would show around it.
    _background->RemoveFromParent();
    AddHeader(*this, *_level, 518,
              _isPublishingANewLevel ? LocalisationHelper::Get("publish_level_number")
                                     : LevelTitle(*_level));
    if (_levelType == LevelTypeEnum::Challenge) {
        BuildChallengeHeader();
    } else {
        AddCampaignGoal(*this, *_level);
    }
    BuildScore();
    // The grade builders and the stamp read _result without a check of their own, so they must
    // stay behind this test.
    if (_result) {
        if (_levelType == LevelTypeEnum::Challenge) {
            BuildChallengeGrade();
        } else {
            BuildCampaignGrade();
        }
        BuildNewBestScore();
    }
    if (IsPublishingForm()) {
        DisplayPublishingNavigation();
    } else if (UserDataManager::IsPlayerTheCreator(_level.get())) {
        DisplayNavigation();
    } else {
        DisplayReward();
    }
}

// The shake acts on this popup and the subscriptions call back into it, so both are cancelled
// before the children go. Tweens are stopped while the children are still in the tree: some repeat
// forever and would not be reached after removal.
void LevelResultSummaryView::Destroy() {
    BasePopup::Destroy();
    ShakeUtil::Cancel(*this);
    _rewardSubscription.Cancel();
    _ratingSubscription.Cancel();
    _buttonSubscriptions.clear();
    StopAllTweensInTree();
    RemoveAllChildren();
}

void LevelResultSummaryView::BuildChallengeHeader() {
    const auto& level = static_cast<const ChallengeLevel&>(*_level);
    AddLabel(*this, "level_by", "", 0, LEVEL_BY_Y, 0.55f);
    AddLabel(*this, "", level.Creator ? level.Creator->DisplayName : "", 0, CREATOR_NAME_Y, 0.55f);
    if (_isPublishingANewLevel) {
        AddLabel(*this, "unchallenged_label", "", 0, 320, 0.5f);
        return;
    }
    AddLabel(*this, "challenger_label", "", 0, 335, 0.9f);
    auto count = AddLabel(*this, "", std::to_string(level.Solution.NbMoves()), 0, 280, 1);
    count->SetColor(UIColors::LIGHT_TEXT_COLOR);
    std::shared_ptr<UIShadowedLabel> holder;
    if (level.SolutionUser) {
        holder = AddLabel(*this, "", level.SolutionUser->DisplayName, 0, 226, 0.55f);
        holder->SetColor(UIColors::LIGHT_TEXT_COLOR);
    }
    if (!HasImproved()) {
        return;
    }
    // The new record replaces the old one, its move count with its holder's name.
    const auto replace = [this](const std::shared_ptr<UIShadowedLabel>& old,
                                const std::string& text, float y, float scale) {
        // There is no old holder label when the level has no SolutionUser; the new name then
        // appears alone.
        if (old) {
            old->RunTween(
                Tween::To(TweenProperty::Scale, 0, 0.5f, engine::Easing::QuadOut).Delay(0.5f));
            old->RunTween(
                Tween::To(TweenProperty::Alpha, 0, 0.5f, engine::Easing::QuadOut).Delay(0.5f));
        }
        // The new label starts invisible and waits 1 second, the moment the old one is gone: 0.5
        // of delay plus 0.5 of shrinking.
        auto label = AddLabel(*this, "", text, 0, y, 0);
        label->SetColor(UIColors::LIGHT_TEXT_COLOR);
        label->SetAlpha(0);
        label->RunTween(Tween::To(TweenProperty::Scale, scale, 0.5f).Delay(1));
        label->RunTween(Tween::To(TweenProperty::Alpha, 1, 0.5f).Delay(1));
    };
    replace(count, std::to_string(_game.NbMoves), 280, 1);
    replace(holder, UserDataManager::Player ? UserDataManager::Player->DisplayName : "", 226,
            0.55f);
}

// Picks one message. A lost game shows no count; a challenge shows the publishing question or the
// count; a campaign game shows the count if its result has a state other than Unresolved, and the
// lost label otherwise.
void LevelResultSummaryView::BuildScore() {
    if (IsLost()) {
        AddLabel(*this, "lost_label", "", 0, 95, 1);
        return;
    }
    if (_levelType == LevelTypeEnum::Challenge) {
        if (IsPublishingForm()) {
            AddLabel(*this, "publish_question_label", "", 0, 132, 1);
        } else {
            AddLabel(*this, "your_score_label", "", 0, 132, 1);
            AddLabel(*this, "", std::to_string(_game.NbMoves), 0, 57, 1.7f);
        }
        return;
    }
    if (_result && _result->FinalLevelState != LevelStateEnum::Unresolved) {
        AddLabel(*this, "your_score_label", "", 0, 212, 1);
        AddLabel(*this, "", std::to_string(_game.NbMoves), 0, 115, 1.7f);
    } else {
        AddLabel(*this, "lost_label", "", 0, 212, 1);
    }
}

void LevelResultSummaryView::BuildChallengeGrade() {
    std::string sprite = "ntd_failed";
    std::string label = "failed_label";
    std::string sound = "Jingle Failed";
    Glow glow{0.1f, 4};
    if (HasWon()) {
        sprite = "ntd_won";
        label = "won_label";
        sound = "Jingle Star";
        glow = {0.15f, 2};
    } else if (HasImproved()) {
        sprite = "ntd_improved";
        label = "improved_label";
        sound = "Jingle Badge";
        glow = {0.2f, 1};
    }
    // For a new level the caption changes and the jingle is left out, while the sprite and glow
    // chosen above stay.
    if (_isPublishingANewLevel) {
        label = "ready_label";
    } else {
        AudioManager::PlaySoundEffect(sound);
    }
    auto medal = AddGlowingSprite(*this, sprite, GRADE_Y_CHALLENGE, glow.Alpha, glow.Period, 0.9f);
    // The medal springs up from nothing after 0.4 seconds, and its caption starts to fade in 0.1
    // seconds later.
    medal->SetScale(0);
    medal->RunTween(
        Tween::To(TweenProperty::Scale, 1, 0.5f, engine::Easing::ElasticOut).Delay(0.4f));
    auto text = AddLabel(*this, label, "", 0, MedalLabelY(*medal, GRADE_Y_CHALLENGE),
                         Config::SMALL_FONT_SCALE);
    // On the purple panel the medal's purple would not read (about 1.25:1).
    text->SetColor(WHITE);
    text->SetAlpha(0);
    text->RunTween(Tween::To(TweenProperty::Alpha, 1, 0.5f).Delay(0.5f));
    // The growth is given 5 seconds against 0.5 for the fade: an elastic ease covers most of the
    // way early and spends the rest settling.
    text->RunTween(
        Tween::To(TweenProperty::Scale, Config::MEDIUM_FONT_SCALE, 5, engine::Easing::ElasticOut)
            .Delay(0.5f));
}

// Needs a result. The tile is built if the game was not lost and the player's data holds a state
// for this level; the jingle follows the final state whether or not there is a tile.
void LevelResultSummaryView::BuildCampaignGrade() {
    const auto& level = static_cast<const CampaignLevel&>(*_level);
    const LevelStateEnum state = _result->FinalLevelState;
    if (!IsLost() && UserDataManager::CampaignLevelState.Find(
                         UserDataManager::CampaignLevelKey(level)) != nullptr) {
        const Glow glow = GlowOfState(state);
        auto copy = std::make_shared<LevelButton>(_level, state, false, false);
        copy->SetBlendMode(engine::BlendMode::Additive);
        copy->SetY(GRADE_Y_CAMPAIGN);
        copy->SetAlpha(glow.Alpha);
        copy->RunTween(Tween::To(TweenProperty::Alpha, 0, glow.Period).Repeat(Tween::Forever));
        copy->RunTween(Tween::To(TweenProperty::Scale, 1.6f, glow.Period).Repeat(Tween::Forever));
        AddChild(copy);
        auto button = std::make_shared<LevelButton>(_level, state, false, false);
        button->SetY(GRADE_Y_CAMPAIGN);
        button->SetScale(0);
        button->RunTween(
            Tween::To(TweenProperty::Scale, 1, 0.5f, engine::Easing::ElasticOut).Delay(0.4f));
        AddChild(button);
    }
    switch (state) {
        case LevelStateEnum::Resolved:
            AudioManager::PlaySoundEffect("Jingle Resolved");
            break;
        case LevelStateEnum::Stared:
            AudioManager::PlaySoundEffect("Jingle Star");
            break;
        case LevelStateEnum::Badged:
            AudioManager::PlaySoundEffect("Jingle Badge");
            break;
        default:
            AudioManager::PlaySoundEffect("Jingle Failed");
            break;
    }
}

void LevelResultSummaryView::BuildNewBestScore() {
    // A first game is not stamped even if it counts as a better score, since there was no earlier
    // one to beat.
    if (!_game.HasAlreadyPlayedLevel || !_result->HasMadeABetterScore || IsLost()) {
        return;
    }
    auto stamp = std::make_shared<engine::Sprite>("new_best_score");
    stamp->SetAnchor(0.5f, 1);
    stamp->SetPosition(225, _levelType == LevelTypeEnum::Challenge ? 185 : 255);
    stamp->SetAlpha(0);
    // Smaller than drawn, so that it clears "Your score" and stays inside the popup.
    stamp->SetScale(5 * NEW_BEST_SCORE_SCALE);
    stamp->SetRotation(3);
    // The stamp seems to fall onto the panel: it starts at 5 x 0.72 = 3.6 and shrinks to 0.72
    // between 0.9 and 1.2 seconds, when the sound and the shake mark the impact.
    stamp->RunTween(Tween::To(TweenProperty::Alpha, 1, 0.3f).Delay(0.9f));
    stamp->RunTween(
        Tween::To(TweenProperty::Scale, NEW_BEST_SCORE_SCALE, 0.3f).Delay(0.9f).OnComplete([this] {
            AudioManager::PlaySoundEffect("Paf");
            // shared_from_this needs the popup to be owned by a shared_ptr. The callback holds a
            // bare this, so the tween must be stopped before the popup goes, as Destroy does.
            ShakeUtil::Go(std::static_pointer_cast<engine::Node>(shared_from_this()), 0.5f, 20);
        }));
    stamp->RunTween(Tween::To(TweenProperty::Rotation, -3, 0.6f, engine::Easing::SineInOut)
                        .Repeat(Tween::Forever, engine::LoopMode::Yoyo));
    AddChild(stamp);
    _newBestScore = stamp;
}

void LevelResultSummaryView::DisplayReward() {
    bool grantsReward = false;
    if (_result && !IsLost()) {
        if (_levelType == LevelTypeEnum::Campaign) {
            // Owed from an earlier medal whose reward was never chosen, too.
            grantsReward = (_result->HasChangedLevelState &&
                            _result->FinalLevelState == LevelStateEnum::Badged) ||
                           UserDataManager::IsRewardOwed(*_level);
        } else {
            // A challenge pays for an improvement once per level: a second improvement grants
            // nothing unless a reward is still owed.
            grantsReward =
                (HasImproved() && !UserDataManager::HadRewardForChallengeLevel(*_level)) ||
                UserDataManager::IsRewardOwed(*_level);
        }
    }
    if (!grantsReward) {
        GoToStepAfterReward();
        return;
    }
    _infoLabel = std::make_shared<UIHtmlLabel>("choose_your_reward_label", 700, "",
                                               engine::TextAlignment::Center);
    _infoLabel->SetY(-329);
    if (LocalisationHelper::CurrentLanguage() == "fr") {
        _infoLabel->SetScale(0.7f);
    }
    AddChild(_infoLabel);
    _rewardSelectView = std::make_shared<RewardSelectView>(_levelType);
    _rewardSelectView->SetY(BUTTONS_Y);
    // The navigation buttons are held back until a choice is made, because this handler is what
    // moves on to the next step.
    _rewardSubscription = _rewardSelectView->RewardSelectedEvent.Subscribe(
        [this](const RewardEventArgs& args) { HandleRewardSelected(args); });
    AddChild(_rewardSelectView);
}

void LevelResultSummaryView::HandleRewardSelected(const RewardEventArgs& args) {
    UserDataManager::ManageReward(args.Reward, *_level);
    GoToStepAfterReward();
}

// Reached with or without a reward step, so each view is removed if it exists. Resetting the
// pointers also lets DisplayRewardsTutorial see that the choice is over and _infoLabel is gone.
void LevelResultSummaryView::GoToStepAfterReward() {
    if (_shadowContainer) {
        _shadowContainer->RemoveFromParent();
        _shadowContainer.reset();
    }
    if (_rewardSelectView) {
        _rewardSubscription.Cancel();
        _rewardSelectView->RemoveFromParent();
        _rewardSelectView.reset();
    }
    if (_infoLabel) {
        _infoLabel->RemoveFromParent();
        _infoLabel.reset();
    }
    DisplayNavigation();
}

// The return code is captured as a bare pointer and copied into a string at the click, so it must
// outlive the button, as a constant does. The button is returned for callers to move, remove or
// price it, and is listed under its icon for FindButton.
std::shared_ptr<UIRoundButton> LevelResultSummaryView::AddNavigationButton(const std::string& icon,
                                                                           float x,
                                                                           const char* returnCode) {
    auto button = std::make_shared<UIRoundButton>(icon, "Poc");
    button->SetPosition(x, BUTTONS_Y);
    AddChild(button);
    DoAppearEffect(*button, 0.1f);
    _buttonSubscriptions.push_back(button->Button->PressEvent.Subscribe(
        [this, returnCode](engine::Button&) { RaiseClosePopupEvent(std::string(returnCode)); }));
    _buttons.emplace_back(icon, button);
    return button;
}

// Gives the first button with this icon that is still attached, or null. The parent test matters
// because DisplayNavigation can detach the replay button and leave it in the list.
std::shared_ptr<engine::Node> LevelResultSummaryView::FindButton(const std::string& icon) const {
    for (const auto& [name, button] : _buttons) {
        if (name == icon && button->GetParent() != nullptr) {
            return button;
        }
    }
    return nullptr;
}

// A campaign level gets list, replay and, if available, next from left to right. A challenge level
// gets list and replay at the two sides, with the rating view, if due, on the centre line.
void LevelResultSummaryView::DisplayNavigation() {
    auto list = AddNavigationButton("icon_list", -BUTTON_SPACING, LEVEL_SELECT_RETURN_CODE);
    auto replay = AddNavigationButton("icon_replay", 0, RESTART_RETURN_CODE);
    if (_levelType == LevelTypeEnum::Campaign) {
        const auto* campaignLevel = static_cast<const CampaignLevel*>(_level.get());
        if (_isNextLevelButtonAvailable) {
            AddNavigationButton("icon_next", BUTTON_SPACING, NEXT_RETURN_CODE);
        }
        // Looks at the level after this one: for level 7, level 8 of the current world. The lock
        // takes the next button's column but does not depend on that button, and is left out when
        // there is no world or no such level.
        const auto nextLevel = AssetsManager::CurrentWorld
                                   ? AssetsManager::CurrentWorld->GetLevel(_level->Number + 1)
                                   : nullptr;
        if (nextLevel && nextLevel->IsLocked) {
            auto lock = std::make_shared<engine::Sprite>("icon_lock");
            lock->SetPosition(BUTTON_SPACING, -392);
            lock->SetScale(0.75f);
            lock->SetRotation(15);
            lock->RunTween(Tween::To(TweenProperty::Rotation, -15, 0.3f, engine::Easing::SineInOut)
                               .Repeat(Tween::Forever, engine::LoopMode::Yoyo));
            AddChild(lock);
        }
        if (_result && _result->FinalLevelState == LevelStateEnum::Badged &&
            !campaignLevel->IsTutorial) {
            replay->RemoveFromParent();
        }
        return;
    }
    replay->SetX(BUTTON_SPACING);
    // The rating is offered when the player has not rated the level and this game allows it. The
    // two buttons then drop by 34 units to make room.
    if (!UserDataManager::HasRatedChallengeLevel(*_level) && _game.IsPlayerAllowedToRate) {
        _ratingView = std::make_shared<RatingView>();
        _ratingView->SetY(-370);
        _ratingSubscription = _ratingView->RatedEvent.Subscribe(
            [this](const RatingEventArgs& args) { HandleRatedEvent(args); });
        AddChild(_ratingView);
        list->SetY(BUTTONS_Y - 34);
        replay->SetY(BUTTONS_Y - 34);
    }
}

// The view's height is read before the view is released, so that the thanks can take its place.
// Achievements are checked last, once the rating has been passed on.
void LevelResultSummaryView::HandleRatedEvent(const RatingEventArgs& args) {
    Rate(args.Rating);
    _ratingSubscription.Cancel();
    const float y = _ratingView->GetY();
    _ratingView->RemoveFromParent();
    _ratingView.reset();
    AddLabel(*this, "rate_thanks", "", 0, y, Config::MEDIUM_FONT_SCALE);
    AchievementsManager::CheckForRatingAchievements();
}

void LevelResultSummaryView::Rate(float rating) {
    if (const auto* challengeLevel = dynamic_cast<const ChallengeLevel*>(_level.get())) {
        UserDataManager::RateLevel(*challengeLevel, rating);
    }
}

// The last button shows a cost of 1, but pressing it just closes the popup with the publishing
// code: nothing is charged or published here.
void LevelResultSummaryView::DisplayPublishingNavigation() {
    AddNavigationButton("icon_list", -BUTTON_SPACING, LEVEL_SELECT_RETURN_CODE);
    AddNavigationButton("icon_replay", 0, RESTART_RETURN_CODE);
    AddNavigationButton("icon_create_ticket", BUTTON_SPACING, PUBLISH_LEVEL_RETURN_CODE)
        ->AddCost(1);
}

// The label is scaled after its width is set, so the width is divided by the scale first. At a
// scale of 0.5, for example, 520 / 0.5 = 1040 units would shrink back to 520 on the popup.
void LevelResultSummaryView::ShowPublishingNote(const std::string& key) {
    auto note =
        std::make_shared<UIHtmlLabel>(key, "", PUBLISHING_NOTE_WIDTH / Config::SMALL_FONT_SCALE);
    note->SetScale(Config::SMALL_FONT_SCALE);
    note->SetY(PUBLISHING_NOTE_Y);
    AddChild(note);
}

// Overwrites the target's scale and alpha: both start at 0 and end at 1, so a size set beforehand
// is lost.
void LevelResultSummaryView::DoAppearEffect(engine::Node& target, float delay) {
    target.SetScale(0);
    target.SetAlpha(0);
    target.RunTween(
        Tween::To(TweenProperty::Scale, 1, 0.3f, engine::Easing::ElasticOut).Delay(delay));
    target.RunTween(
        Tween::To(TweenProperty::Alpha, 1, 0.3f, engine::Easing::ElasticOut).Delay(delay));
}

// Lays a lesson over the popup while the reward is being chosen. All its parts but the fading of
// _infoLabel live in _shadowContainer, so GoToStepAfterReward can take the lesson away by removing
// that one node.
void LevelResultSummaryView::DisplayRewardsTutorial() {
    if (!_shadowContainer) {
        _shadowContainer = std::make_shared<engine::Node>();
    }
    // The container is reused and emptied, so a second call does not stack a second lesson on the
    // first.
    _shadowContainer->RemoveAllChildren();
    AddChild(_shadowContainer);
    const engine::Stage* stage = GetStage();
    const engine::Vec2 screen =
        stage != nullptr ? stage->GetVisibleSize() : engine::Vec2{720, 1280};
    // Two black curtains part to leave the band of the reward buttons clear.
    for (const auto& [anchorY, edgeY] : {std::pair{1.0f, -540.0f}, std::pair{0.0f, -360.0f}}) {
        // Each curtain is as large as the screen and starts with one edge at -450, where the two
        // meet. The one anchored at 1 drops to -540 and the one anchored at 0 rises to -360, which
        // opens a band 180 units high centred on -450.
        auto curtain = std::make_shared<engine::Sprite>(engine::AtlasManager::PLAIN_WHITE);
        curtain->SetColor({0, 0, 0, 1});
        curtain->SetAlpha(SHADOW_ALPHA);
        curtain->SetSize(screen.x, screen.y);
        curtain->SetAnchor(0.5f, anchorY);
        curtain->SetY(-450);
        curtain->RunTween(
            Tween::To(TweenProperty::Y, edgeY, 1, engine::Easing::ElasticOut).Delay(1));
        _shadowContainer->AddChild(curtain);
    }
    // Between the score and the grade tile; the captions and arrows under the tile, one over each
    // reward button, so that nothing covers the medal.
    auto title = AddLabel(*_shadowContainer, "tut_choose_reward", "", 0, 40, 0);
    title->SetAlpha(0);
    title->RunTween(
        Tween::To(TweenProperty::Scale, 1, 0.5f, engine::Easing::ElasticOut).Delay(0.5f));
    title->RunTween(
        Tween::To(TweenProperty::Alpha, 1, 0.5f, engine::Easing::ElasticOut).Delay(0.5f));
    struct Arrow {
        float x, y, scale, delay;
    };
    // Each arrow bobs 20 units down and back; the delays of 0, 0.1 and 0.2 seconds keep the three
    // out of step.
    for (const Arrow& arrow : {Arrow{-BUTTON_SPACING, -305, 0.55f, 0}, Arrow{0, -310, 0.5f, 0.1f},
                               Arrow{BUTTON_SPACING, -305, 0.55f, 0.2f}}) {
        auto sprite = std::make_shared<engine::Sprite>("tut_arrow");
        sprite->SetRotation(90);
        sprite->SetScale(arrow.scale);
        sprite->SetPosition(arrow.x, arrow.y);
        sprite->RunTween(Tween::To(TweenProperty::Y, arrow.y - 20, 0.3f)
                             .Delay(arrow.delay)
                             .Repeat(Tween::Forever, engine::LoopMode::Yoyo));
        _shadowContainer->AddChild(sprite);
    }
    struct Caption {
        const char* key;
        float x, y, anchorX;
    };
    for (const Caption& caption :
         {Caption{"tut_play_challenges_button", -BUTTON_SPACING, -210, 0.5f},
          Caption{"tut_create_challenges_button", 0, -258, 0.5f},
          Caption{"tut_hints_button", BUTTON_SPACING, -210, 0.5f}}) {
        AddLabel(*_shadowContainer, caption.key, "", caption.x, caption.y, 0.55f)
            ->SetAnchor(caption.anchorX, 0.5f);
    }
    _shadowContainer->BringToFront();
    // The container stays invisible for 1.8 seconds, by when the curtains, which start at 1 second
    // and take 1 second, have nearly finished parting.
    _shadowContainer->SetAlpha(0);
    _shadowContainer->RunTween(
        Tween::To(TweenProperty::Alpha, 1, SHADOW_FADE_DURATION).Delay(1.8f));
    // The lesson's title asks for the choice in its place, clear of the arrows.
    if (_infoLabel) {
        _infoLabel->RunTween(Tween::To(TweenProperty::Alpha, 0, SHADOW_FADE_DURATION).Delay(1.8f));
    }
}
