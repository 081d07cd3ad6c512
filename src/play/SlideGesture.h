#pragma once

#include <optional>

#include "engine/Geometry.h"
#include "model/Move.h"

// What one finger on the board does: it touches a square, then either slides its row or column by
// moving more than half a column width along one axis, or leaves without a move. One touch makes
// at most one move.
class SlideGesture {
public:
    static constexpr float SLIDE_GESTURE_POS_DIFF_RATIO = 0.5f;
    // Beyond this share of the slide distance across a line, the finger is leaving that line.
    static constexpr float HIGHLIGHT_CANCEL_RATIO = 0.3f;

    struct Step {
        // The slide the finger made, if any.
        std::optional<Move> Slide;
        bool RemoveRowHighlight = false;
        bool RemoveColHighlight = false;
    };

    void Begin(int col, int row, engine::Vec2 touchPosition);
    void Reset();
    bool IsMovingItem() const { return _isMovingItem; }
    // (column, row) of the touched square while a touch is followed.
    std::optional<std::pair<int, int>> InitialCoordinates() const { return _coordinates; }
    std::optional<engine::Vec2> InitialPosition() const { return _position; }

    // Where the finger now is, for a board of colSize-wide cells. All comparisons are strict: a
    // distance of exactly half a column does not slide.
    Step Follow(engine::Vec2 touchPosition, float colSize) const;

private:
    bool _isMovingItem = false;
    std::optional<std::pair<int, int>> _coordinates;
    std::optional<engine::Vec2> _position;
};
