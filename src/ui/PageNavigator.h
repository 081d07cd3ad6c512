#pragma once

#include <memory>

#include "model/Level.h"
#include "ui/GamePageModeEnum.h"
#include "ui/PageEnum.h"

// How a page or one of its popups asks for another page. Pages never build each other: the
// shell, which knows every page, implements this, and tests give pages a recording one.
class PageNavigator {
public:
    virtual ~PageNavigator() = default;
    // param1 and param2 are -1 when not given; level is none but for the game page.
    virtual void GoToPage(PageEnum pageType, std::shared_ptr<Level> level,
                          GamePageModeEnum gamePageMode, int param1, int param2) = 0;
};
