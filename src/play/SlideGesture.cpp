/*
 * Remembers where a touch began and compares each later finger position with it. Begin must
 * precede Follow, which changes nothing itself, so the caller has to Reset after a slide.
 */
#include "play/SlideGesture.h"

#include <cmath>

void SlideGesture::Begin(int col, int row, engine::Vec2 touchPosition) {
    _isMovingItem = true;
    _coordinates = std::make_pair(col, row);
    _position = touchPosition;
}

void SlideGesture::Reset() {
    _isMovingItem = false;
    _coordinates.reset();
    _position.reset();
}

SlideGesture::Step SlideGesture::Follow(engine::Vec2 touchPosition, float colSize) const {
    Step step;
    if (!_isMovingItem || !_coordinates || !_position) {
        return step;
    }
    const float t = colSize * SLIDE_GESTURE_POS_DIFF_RATIO;
    const float dx = _position->x - touchPosition.x;
    const float dy = _position->y - touchPosition.y;
    const auto [col, row] = *_coordinates;
    // With colSize 100, t is 50: moving 60 along y and 10 along x slides the column, moving 20
    // along y only drops the row highlight, and a diagonal of 60 by 60 does nothing.
    if (std::abs(dx) < t && std::abs(dy) > t) {
        step.Slide = Move(dy < 0 ? DirectionEnum::Up : DirectionEnum::Down, col);
    } else if (std::abs(dy) < t && std::abs(dx) > t) {
        step.Slide = Move(dx > 0 ? DirectionEnum::Left : DirectionEnum::Right, row);
    } else if (std::abs(dx) < t && std::abs(dy) > HIGHLIGHT_CANCEL_RATIO * t) {
        step.RemoveRowHighlight = true;
    } else if (std::abs(dy) < t && std::abs(dx) > HIGHLIGHT_CANCEL_RATIO * t) {
        step.RemoveColHighlight = true;
    }
    return step;
}
