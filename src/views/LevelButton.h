#pragma once

#include <memory>

#include "engine/BlendMode.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "model/Level.h"
#include "model/LevelEnums.h"
#include "ui/UIShadowedLabel.h"

// The picture of a campaign level's grade, in the current world's theme: small with its number
// in the level grid, large without it in the summaries. A locked level shows the lock over the
// plain picture. The background sprite is the button's touch area.
class LevelButton : public engine::Node {
public:
    static constexpr const char* SMALL_SUFFIX = "_small";
    static constexpr float SMALL_LOCK_SCALE = 1.0f;
    static constexpr float LARGE_LOCK_SCALE = 1.75f;
    static constexpr float NUMBER_SCALE = 0.7f;

    LevelButton(std::shared_ptr<::Level> level, LevelStateEnum levelState, bool isSmallSize,
                bool displayLevelNb);

    // The element of the background: the theme's first button picture, or the picture of the
    // state for an unlocked campaign level, with "_small" for the small size.
    static std::string BackgroundElementName(const ::Level& level, LevelStateEnum levelState,
                                             bool isSmallSize);

    // Draws the pictures (not the number) additively: the glowing copy behind a grade.
    void SetBlendMode(engine::BlendMode blend);
    // Whether the stage point falls on the background picture.
    bool BackgroundContains(engine::Vec2 stagePoint) const;

    std::shared_ptr<::Level> Level;
    std::shared_ptr<engine::Sprite> BGSprite;

    const std::shared_ptr<engine::Sprite>& GetLockSprite() const { return _lockSprite; }
    const std::shared_ptr<UIShadowedLabel>& GetNumberLabel() const { return _numberLabel; }

private:
    std::shared_ptr<engine::Sprite> _lockSprite;
    std::shared_ptr<UIShadowedLabel> _numberLabel;
};
