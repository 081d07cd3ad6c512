#include "shell/PageFactory.h"

#include "model/DebugHelper.h"
#include "play/GamePage.h"
#include "selection/LevelSelectionPage.h"
#include "shell/MainMenuPage.h"

std::shared_ptr<BasePage> BuildGamePage(PageEnum pageType, std::shared_ptr<Level> level,
                                        GamePageModeEnum gamePageMode,
                                        NetworkManager* networkManager, int param1, int param2) {
    switch (pageType) {
        case PageEnum::MainMenuPage:
            return std::make_shared<MainMenuPage>();
        case PageEnum::GamePage:
            return std::make_shared<GamePage>(std::move(level), gamePageMode, networkManager,
                                              param1, param2);
        case PageEnum::LevelSelectionPage:
            return std::make_shared<LevelSelectionPage>(networkManager);
        // The world map is built here when it lands.
        case PageEnum::WorldSelectionPage:
            DebugHelper::LogWarning("This page is not part of the game yet");
            return nullptr;
    }
    return nullptr;
}
