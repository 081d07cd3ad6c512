/*
 * Builds a title page from the first theme: an opaque colour fill with the theme's picture over
 * it, scaled to cover the screen.
 */
#include "shell/MainMenuPage.h"

#include "content/AssetsManager.h"
#include "engine/Application.h"
#include "engine/AtlasManager.h"
#include "engine/Sprite.h"
#include "engine/Stage.h"

void MainMenuPage::Create() {
    // Without themes the page stays empty, since front() on an empty collection is undefined.
    if (AssetsManager::ThemesCollection.empty())
        return;
    const Theme& theme = AssetsManager::ThemesCollection.front();
    // Used when no application is running, so the page can still be built.
    engine::Vec2 screen{720, 1280};
    if (auto* application = engine::Application::Current()) {
        screen = application->GetStage().GetVisibleSize();
    }
    auto fill = std::make_shared<engine::Sprite>(engine::AtlasManager::PLAIN_WHITE);
    engine::Color color = theme.ListBackgroundColor();
    // Forced opaque, whatever alpha the theme's colour carries.
    color.a = 1.0f;
    fill->SetColor(color);
    fill->SetSize(screen.x, screen.y);
    AddChild(fill);
    // A theme whose picture is not in the atlas shows the plain fill alone.
    if (engine::AtlasManager::HasElement(theme.BackgroundElementName())) {
        auto background = std::make_shared<engine::Sprite>(theme.BackgroundElementName());
        // Cover the whole screen, keeping the picture's proportions.
        engine::Vec2 size = background->GetNaturalSize();
        // Guards the divisions. The larger ratio wins: a 1000 by 1000 picture on 720 by 1280 gives
        // 0.72 and 1.28, so it is drawn 1280 square and overflows at the sides.
        if (size.x > 0 && size.y > 0)
            background->SetScale(std::max(screen.x / size.x, screen.y / size.y));
        AddChild(background);
    }
}

void MainMenuPage::Destroy() {
    // The tweens are stopped while the children are still attached, as the walk covers only what
    // is in the tree.
    StopAllTweensInTree();
    RemoveAllChildren();
}
