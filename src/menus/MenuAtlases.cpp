/*
 * Exchanges the atlas of the first theme and that of the current world's theme, in either
 * direction. Both entry points look up the same two names and differ only in which one they
 * unload; without any theme they do nothing. The loaded atlas is not checked, so callers must pick
 * the direction that matches it.
 */
#include "menus/MenuAtlases.h"

#include <string>

#include "content/AssetsManager.h"
#include "engine/Application.h"
#include "engine/AtlasManager.h"

namespace {

const std::string* FirstThemeAtlas() {
    if (AssetsManager::ThemesCollection.empty())
        return nullptr;
    return &AssetsManager::ThemesCollection.front().AtlasName();
}

const std::string* CurrentWorldAtlas() {
    // With no current world both names are equal, and Swap takes its load-only branch.
    if (!AssetsManager::CurrentWorld)
        return FirstThemeAtlas();
    return &AssetsManager::CurrentTheme().AtlasName();
}

}  // namespace

void MenuAtlases::SwapToFirstTheme() {
    const std::string* first = FirstThemeAtlas();
    const std::string* current = CurrentWorldAtlas();
    if (first != nullptr && current != nullptr)
        Swap(current->c_str(), first->c_str());
}

void MenuAtlases::SwapToCurrentWorldTheme() {
    const std::string* first = FirstThemeAtlas();
    const std::string* current = CurrentWorldAtlas();
    if (first != nullptr && current != nullptr)
        Swap(first->c_str(), current->c_str());
}

void MenuAtlases::Swap(const char* from, const char* to) {
    // Compares the text, not the pointers. A world that uses the first theme needs no unloading.
    if (std::string(from) == to) {
        engine::AtlasManager::Load(to);
        return;
    }
    engine::AtlasManager::Unload(from);
    // Batches still hold the unloaded atlas's pictures.
    if (auto* application = engine::Application::Current())
        application->GetRenderContext().ClearBatches();
    engine::AtlasManager::Load(to);
}
