#pragma once

#include <functional>
#include <memory>

#include "model/Level.h"
#include "ui/BasePage.h"
#include "ui/GamePageModeEnum.h"
#include "ui/PageEnum.h"

class NetworkManager;

// Builds the page object of a page kind (constructor only: neither created nor on the stage).
// None for a kind that has no page.
using PageFactory = std::function<std::shared_ptr<BasePage>(
    PageEnum pageType, std::shared_ptr<Level> level, GamePageModeEnum gamePageMode,
    NetworkManager* networkManager, int param1, int param2)>;

// The game's own pages.
std::shared_ptr<BasePage> BuildGamePage(PageEnum pageType, std::shared_ptr<Level> level,
                                        GamePageModeEnum gamePageMode,
                                        NetworkManager* networkManager, int param1, int param2);
