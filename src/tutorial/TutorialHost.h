#pragma once

#include <optional>

#include "engine/Geometry.h"
#include "engine/Node.h"

// What a tutorial lesson needs from the page that plays it.
class TutorialHost {
public:
    virtual ~TutorialHost() = default;

    // The node the lesson's shades, cards, panel and arrows are added to, over the board.
    virtual engine::Node& TutorialLayer() = 0;
    // Gestures and the hint button work only while the game is active.
    virtual void SetTutorialGameActive(bool active) = 0;
    // The centre, in the board view's coordinates, of the first square of a row or of a
    // column; none when the board has none there.
    virtual std::optional<engine::Vec2> FirstSquareOfRow(int row) const = 0;
    virtual std::optional<engine::Vec2> FirstSquareOfCol(int col) const = 0;
    virtual engine::Vec2 BoardViewPosition() const = 0;
    // ColSize x RowSize.
    virtual engine::Vec2 CellSize() const = 0;
    // The closing card of a tutorial was dismissed: the level result may open.
    virtual void ShowLevelResultAfterEpilogue() = 0;
};
