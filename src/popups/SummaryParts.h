#pragma once

#include <memory>
#include <string>

#include "engine/Color.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "model/Level.h"
#include "model/LevelEnums.h"
#include "ui/UIShadowedLabel.h"

// The pieces the level objective and result summaries share.
namespace SummaryParts {

inline const engine::Color STAR_COLOR{0.933f, 0.631f, 0.024f, 1};
inline const engine::Color MEDAL_COLOR{0.796f, 0.184f, 0.090f, 1};
inline const engine::Color RESOLVED_COLOR{0.514f, 0.729f, 0.149f, 1};
inline const engine::Color WHITE{1, 1, 1, 1};

// The creator's lines of a challenge header, under the background's divider rather than on it.
constexpr float LEVEL_BY_Y = 428;
constexpr float CREATOR_NAME_Y = 398;

LevelTypeEnum LevelTypeOf(const Level& level);

// A shadowed label at (x, y): the localised key, or plain text when key is empty.
std::shared_ptr<UIShadowedLabel> AddLabel(engine::Node& parent, const std::string& key,
                                          const std::string& text, float x, float y, float scale);

// The popup's background picture and its "level n" title.
void AddHeader(engine::Node& parent, const Level& level, float titleY, const std::string& title);
std::string LevelTitle(const Level& level);

// The star, medal and resolved move counts of a campaign level.
void AddCampaignGoal(engine::Node& parent, const Level& level);

// A sprite with an additive copy that glows out of it for ever.
std::shared_ptr<engine::Sprite> AddGlowingSprite(engine::Node& parent, const std::string& element,
                                                 float y, float glowAlpha, float glowPeriod,
                                                 float glowDelay);

// Where a medal's label stands: under the picture, which it would cross on the medal's centre.
float MedalLabelY(const engine::Sprite& medal, float medalY);

struct Glow {
    float Alpha;
    float Period;
};
Glow GlowOfState(LevelStateEnum state);

}  // namespace SummaryParts
