/*
 * Draws the move counter at the bottom of the game page, with a target and a grade icon when there
 * is a move target. The constructor settles which form the box has, and later calls only update
 * what it created. A change of icon is animated, and the name of the last requested picture is
 * kept to tell a real change from a repeat.
 */
#include "play/ScoreBoxView.h"

#include "engine/Tween.h"
#include "ui/MessageBoxPanel.h"
#include "views/GamePageLayout.h"

namespace {

using engine::Tween;
using engine::TweenProperty;

constexpr float Y = GamePageLayout::BOTTOM_BAR_Y;
constexpr float ICON_SWAP_DURATION = 0.2f;
const engine::Color TARGET_LABEL_COLOR{0.79607844f, 0.18431373f, 0.09019608f, 1};
// The dark teal of the box's slash, readable on the box's cream.
const engine::Color MOVE_COUNTER_COLOR{0.11f, 0.33f, 0.40f, 1};

}  // namespace

ScoreBoxView::ScoreBoxView(int nbMoves, std::optional<int> target) {
    _nbMovesLabel = std::make_shared<UIShadowedLabel>();
    _nbMovesLabel->SetColor(MOVE_COUNTER_COLOR);
    _nbMovesLabel->SetText(std::to_string(nbMoves));
    if (!target) {
        // The editor's box: the score box's picture keeps a place for the grade icon.
        auto box =
            MessageBoxPanel(GamePageLayout::EDITOR_BOX_WIDTH, GamePageLayout::EDITOR_BOX_HEIGHT);
        box->SetPosition(0, Y);
        AddChild(box);
        _nbMovesLabel->SetPosition(0, Y);
        AddChild(_nbMovesLabel);
        return;
    }
    auto box = std::make_shared<engine::Sprite>("score_box");
    box->SetPosition(0, Y);
    AddChild(box);
    auto slash = std::make_shared<engine::Sprite>("character_slash");
    slash->SetPosition(-58, Y);
    AddChild(slash);
    _nbMovesLabel->SetPosition(-123, Y);
    AddChild(_nbMovesLabel);
    _targetLabel = std::make_shared<UIShadowedLabel>();
    _targetLabel->SetText(std::to_string(*target));
    _targetLabel->SetColor(TARGET_LABEL_COLOR);
    _targetLabel->SetPosition(16, Y);
    AddChild(_targetLabel);
    // Remembered so that a first ShowTarget asking for this same picture starts no animation.
    _gradeIconElement = "score_box_Badge";
    _gradeIcon = std::make_shared<engine::Sprite>(_gradeIconElement);
    _gradeIcon->SetPosition(133, Y);
    AddChild(_gradeIcon);
}

void ScoreBoxView::SetNbMoves(int nbMoves) {
    _nbMovesLabel->SetText(std::to_string(nbMoves));
}

void ScoreBoxView::ShowTarget(int target, engine::Color color, const std::string& iconElement) {
    // The icon and the target label are created together, so this one test covers both; the
    // editor's box has neither.
    if (!_gradeIcon) {
        return;
    }
    _targetLabel->SetText(std::to_string(target));
    _targetLabel->SetColor(color);
    // The number and colour are already refreshed; only a new picture needs the swap.
    if (iconElement == _gradeIconElement) {
        return;
    }
    _gradeIconElement = iconElement;
    engine::Sprite& icon = *_gradeIcon;
    // Ends a swap still under way, so that two sets of tweens do not compete for the rotation and
    // scale.
    icon.StopAllTweens();
    // The icon turns to 360 degrees while shrinking to nothing in 0.2 s, changes picture at scale
    // 0 where it cannot be seen, then turns back and grows for another 0.2 s.
    icon.RunTween(Tween::To(TweenProperty::Rotation, 360, ICON_SWAP_DURATION));
    icon.RunTween(
        Tween::To(TweenProperty::Scale, 0, ICON_SWAP_DURATION).OnComplete([&icon, iconElement] {
            icon.SetElement(iconElement);
            // The first rotation lasts as long as the shrinking and may not have finished, so it
            // is stopped before the reverse one starts.
            icon.StopAllTweens();
            icon.RunTween(Tween::To(TweenProperty::Rotation, 0, ICON_SWAP_DURATION));
            icon.RunTween(Tween::To(TweenProperty::Scale, 1, ICON_SWAP_DURATION));
        }));
}
