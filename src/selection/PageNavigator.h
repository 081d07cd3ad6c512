#pragma once

#include <memory>

#include "model/Level.h"
#include "shell/GamePageModeEnum.h"
#include "shell/PageEnum.h"

// What a page asks for to leave: another page, built and shown by the shell.
class PageNavigator {
public:
    virtual ~PageNavigator() = default;
    virtual void GoToPage(PageEnum pageType, std::shared_ptr<Level> level,
                          GamePageModeEnum gamePageMode, int param1, int param2) = 0;
};
