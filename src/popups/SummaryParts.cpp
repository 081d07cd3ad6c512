/*
 * Builds the labels, header, goal counts and glowing pictures that the level summaries put
 * together. The functions keep no state: the ones that draw add their nodes to the parent they are
 * given, and AddLabel and AddGlowingSprite return the node for further styling. AddHeader picks
 * its background through LevelTypeOf, and AddHeader and AddCampaignGoal place their texts through
 * AddLabel.
 */
#include "popups/SummaryParts.h"

#include "content/AssetsManager.h"
#include "content/LocalisationHelper.h"
#include "model/CampaignLevel.h"
#include "model/LevelGrades.h"

namespace SummaryParts {

using engine::Tween;
using engine::TweenProperty;

LevelTypeEnum LevelTypeOf(const Level& level) {
    // The kind of level is told by its class: whatever is not a CampaignLevel counts as a
    // challenge.
    return dynamic_cast<const CampaignLevel*>(&level) != nullptr ? LevelTypeEnum::Campaign
                                                                 : LevelTypeEnum::Challenge;
}

std::shared_ptr<UIShadowedLabel> AddLabel(engine::Node& parent, const std::string& key,
                                          const std::string& text, float x, float y, float scale) {
    auto label =
        key.empty() ? std::make_shared<UIShadowedLabel>() : std::make_shared<UIShadowedLabel>(key);
    if (key.empty()) {
        label->SetText(text);
    }
    label->SetPosition(x, y);
    label->SetScale(scale);
    parent.AddChild(label);
    return label;
}

std::string LevelTitle(const Level& level) {
    return LocalisationHelper::Get("level_nb_label") + " " + std::to_string(level.Number);
}

void AddHeader(engine::Node& parent, const Level& level, float titleY, const std::string& title) {
    parent.AddChild(std::make_shared<engine::Sprite>(LevelTypeOf(level) == LevelTypeEnum::Campaign
                                                         ? "popup_background_ntc"
                                                         : "popup_background_ntd"));
    AddLabel(parent, "", title, 0, titleY, 1);
}

void AddCampaignGoal(engine::Node& parent, const Level& level) {
    AddLabel(parent, "objective_label", "", 0, 393, 1);
    auto star =
        AddLabel(parent, "", std::to_string(LevelGrades::NbMovesForStar(level)), -200, 325, 1.05f);
    // Anchored on its left edge, the count grows rightwards from x -200; the resolved count is
    // anchored on its right edge and grows leftwards from 170, so more digits spread towards the
    // medal in the middle.
    star->SetAnchor(0, 0.5f);
    star->SetColor(STAR_COLOR);
    auto medal =
        AddLabel(parent, "", std::to_string(LevelGrades::NbMovesForBadge(level)), 0, 325, 1.2f);
    medal->SetColor(MEDAL_COLOR);
    auto resolved = AddLabel(parent, "", std::to_string(LevelGrades::NbMovesForResolved(level)),
                             170, 325, 0.95f);
    resolved->SetAnchor(1, 0.5f);
    resolved->SetColor(RESOLVED_COLOR);
}

float MedalLabelY(const engine::Sprite& medal, float medalY) {
    constexpr float GAP = 18;
    // A picture missing from the atlas has no height: the label keeps its place on the centre.
    constexpr float ON_THE_CENTRE = 14;
    // With a picture 80 high at y 100, the label stands at 100 - 40 - 18 = 42; with no height it
    // stands at 114.
    return medal.GetHeight() > 0 ? medalY - medal.GetHeight() / 2 - GAP : medalY + ON_THE_CENTRE;
}

std::shared_ptr<engine::Sprite> AddGlowingSprite(engine::Node& parent, const std::string& element,
                                                 float y, float glowAlpha, float glowPeriod,
                                                 float glowDelay) {
    // The glow is added before the sprite so that it lies behind it; the sprite is the node
    // returned, and the glow stays with the parent.
    auto glow = std::make_shared<engine::Sprite>(element);
    glow->SetBlendMode(engine::BlendMode::Additive);
    glow->SetY(y);
    glow->SetAlpha(glowAlpha);
    // Each loop starts again from the full glow.
    glow->RunTween(
        Tween::To(TweenProperty::Alpha, 0, glowPeriod).Delay(glowDelay).Repeat(Tween::Forever));
    glow->RunTween(
        Tween::To(TweenProperty::Scale, 1.6f, glowPeriod).Delay(glowDelay).Repeat(Tween::Forever));
    parent.AddChild(glow);
    auto sprite = std::make_shared<engine::Sprite>(element);
    sprite->SetY(y);
    parent.AddChild(sprite);
    return sprite;
}

Glow GlowOfState(LevelStateEnum state) {
    switch (state) {
        case LevelStateEnum::Badged:
            return {0.2f, 1};
        case LevelStateEnum::Stared:
            return {0.15f, 2};
        default:
            return {0.1f, 4};
    }
}

}  // namespace SummaryParts
