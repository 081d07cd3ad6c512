#pragma once

#include <string>

#include "engine/Node.h"
#include "model/Level.h"

// One screen's worth of a level's picture, laid out as the game page lays out a level: the
// theme's background, the board, the goal's black holes and teleports, then the start's aliens
// or the goal's ships, and a title where the page has its bottom bar. The views are the game's
// own; the level must outlive the panel.
class LevelPanel : public engine::Node {
public:
    enum class Content { Goal, Start };

    LevelPanel(Level& level, Content content, const std::string& title);

    // The design size of a panel: the game's screen.
    static constexpr float WIDTH = 720;
    static constexpr float HEIGHT = 1280;
};
