#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/Node.h"
#include "engine/Sprite.h"
#include "ui/UIShadowedLabel.h"

// The box of the game page's bottom bar: the moves made and, in play, the count to aim at with
// the grade icon it keeps. The editor's test game has no move limit and no grade: its moves alone.
class ScoreBoxView : public engine::Node {
public:
    // None for target: the moves alone.
    ScoreBoxView(int nbMoves, std::optional<int> target);

    void SetNbMoves(int nbMoves);
    // The count to aim at in its colour, and the grade icon, turned into the new one.
    void ShowTarget(int target, engine::Color color, const std::string& iconElement);
    bool ShowsTarget() const { return _gradeIcon != nullptr; }
    // None without a target.
    const std::shared_ptr<engine::Sprite>& GradeIcon() const { return _gradeIcon; }

private:
    std::shared_ptr<UIShadowedLabel> _nbMovesLabel;
    std::shared_ptr<UIShadowedLabel> _targetLabel;
    std::shared_ptr<engine::Sprite> _gradeIcon;
    std::string _gradeIconElement;
};
