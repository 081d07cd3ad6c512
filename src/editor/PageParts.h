#pragma once

#include "engine/Node.h"
#include "ui/PageNavigator.h"
#include "ui/PopupHost.h"

// What the game page's editor and preview modes draw on and go through: the page itself, as the
// layer over its board, its popups and its navigator.
struct PageParts {
    engine::Node& Layer;
    PopupHost& Popups;
    PageNavigator& Navigator;
};
