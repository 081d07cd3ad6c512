/*
 * Looks the theme up afresh on each call and uses fixed white or black while no world is current.
 */
#include "ui/ThemeColors.h"

#include "content/AssetsManager.h"

engine::Color ThemeColors::Text() {
    if (!AssetsManager::CurrentWorld)
        return engine::Color::White();
    return AssetsManager::CurrentTheme().TextColor();
}

engine::Color ThemeColors::TextAlternative() {
    if (!AssetsManager::CurrentWorld)
        return engine::Color::Black();
    return AssetsManager::CurrentTheme().TextColorAlternative();
}
