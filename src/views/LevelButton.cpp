/*
 * Assembles a level's button from a background, a lock if the level is locked, and an optional
 * number. The constructor reads the level's lock and number once, so a later change to the level
 * needs a new button.
 */
#include "views/LevelButton.h"

#include "content/AssetsManager.h"
#include "model/CampaignLevel.h"

std::string LevelButton::BackgroundElementName(const ::Level& level, LevelStateEnum levelState,
                                               bool isSmallSize) {
    const Theme& theme = AssetsManager::CurrentTheme();
    // A locked level, or one that is not a CampaignLevel, ignores levelState and takes picture 0.
    const bool showsState = !level.IsLocked && dynamic_cast<const CampaignLevel*>(&level);
    const auto index = showsState ? static_cast<size_t>(levelState) : 0;
    // The state's numeric value is the index into the theme's list; at() throws if the list is too
    // short.
    std::string element = theme.LevelButtonElementNames().at(index);
    if (isSmallSize) {
        element += SMALL_SUFFIX;
    }
    return element;
}

LevelButton::LevelButton(std::shared_ptr<::Level> level, LevelStateEnum levelState,
                         bool isSmallSize, bool displayLevelNb)
    : Level(std::move(level)) {
    BGSprite =
        std::make_shared<engine::Sprite>(BackgroundElementName(*Level, levelState, isSmallSize));
    AddChild(BGSprite);
    if (Level->IsLocked) {
        _lockSprite = std::make_shared<engine::Sprite>(
            AssetsManager::CurrentTheme().LevelLockedElementName());
        _lockSprite->SetScale(isSmallSize ? SMALL_LOCK_SCALE : LARGE_LOCK_SCALE);
        AddChild(_lockSprite);
    }
    if (displayLevelNb) {
        _numberLabel = std::make_shared<UIShadowedLabel>();
        _numberLabel->SetText(std::to_string(Level->Number));
        _numberLabel->SetAnchor(0, 1);
        _numberLabel->SetScale(NUMBER_SCALE);
        // Sets the label's anchor 1 unit left of the background's left edge and 10 above its top.
        _numberLabel->SetPosition(-BGSprite->GetWidth() / 2 - 1, BGSprite->GetHeight() / 2 + 10);
        AddChild(_numberLabel);
    }
}

void LevelButton::SetBlendMode(engine::BlendMode blend) {
    BGSprite->SetBlendMode(blend);
    // The lock sprite exists only if the level was locked at construction.
    if (_lockSprite) {
        _lockSprite->SetBlendMode(blend);
    }
}

bool LevelButton::BackgroundContains(engine::Vec2 stagePoint) const {
    return BGSprite->ContainsStagePoint(stagePoint);
}
