#include "shell/PageFactory.h"

#include "model/DebugHelper.h"
#include "shell/MainMenuPage.h"

std::shared_ptr<BasePage> BuildGamePage(PageEnum pageType, std::shared_ptr<Level> /*level*/,
                                        GamePageModeEnum /*gamePageMode*/,
                                        NetworkManager* /*networkManager*/, int /*param1*/,
                                        int /*param2*/) {
    switch (pageType) {
        case PageEnum::MainMenuPage:
            return std::make_shared<MainMenuPage>();
        // The world map, the level selection and the game page are built here as they land.
        case PageEnum::WorldSelectionPage:
        case PageEnum::LevelSelectionPage:
        case PageEnum::GamePage:
            DebugHelper::LogWarning("This page is not part of the game yet");
            return nullptr;
    }
    return nullptr;
}
