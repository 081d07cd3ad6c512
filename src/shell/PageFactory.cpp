/*
 * Maps each page kind to a newly constructed page, passing on only the arguments that page takes.
 */
#include "shell/PageFactory.h"

#include "menus/MainMenuPage.h"
#include "menus/WorldSelectionPage.h"
#include "play/GamePage.h"
#include "selection/LevelSelectionPage.h"

// The level, the mode and both parameters reach only the game page; the other kinds drop them. The
// network manager is handed on as a plain pointer, so it must outlive the pages that receive it.
std::shared_ptr<BasePage> BuildGamePage(PageEnum pageType, std::shared_ptr<Level> level,
                                        GamePageModeEnum gamePageMode,
                                        NetworkManager* networkManager, int param1, int param2) {
    switch (pageType) {
        case PageEnum::MainMenuPage:
            return std::make_shared<MainMenuPage>();
        case PageEnum::WorldSelectionPage:
            return std::make_shared<WorldSelectionPage>();
        case PageEnum::LevelSelectionPage:
            return std::make_shared<LevelSelectionPage>(networkManager);
        case PageEnum::GamePage:
            return std::make_shared<GamePage>(std::move(level), gamePageMode, networkManager,
                                              param1, param2);
    }
    // Reached only by a value outside the cases above; NavigationManager takes the null as nothing
    // to show.
    return nullptr;
}
