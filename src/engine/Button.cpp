/*
 * Turns touch callbacks into press and release events. OnTouchBegan sets the pressed flag; the end
 * and cancel handlers do nothing without it and clear it before raising one closing event. Since
 * the handlers call shared_from_this, a button must be owned by a shared_ptr before touches reach
 * it.
 */
#include "engine/Button.h"

namespace engine {

Button::Button() {
    SetTouchEnabled(true);
}

Button::Button(const std::string& elementName) : Sprite(elementName) {
    SetTouchEnabled(true);
}

bool Button::IsInTouchArea(Vec2 stagePoint) const {
    return GetContentRect().Grown(_margin.x, _margin.y).Contains(StageToLocal(stagePoint));
}

bool Button::OnTouchBegan(const Touch& touch) {
    if (!_enabled || !IsInTouchArea(touch.position))
        return false;
    _pressed = true;
    auto keepAlive = shared_from_this();
    PressEvent.Raise(*this);
    return true;
}

void Button::OnTouchEnded(const Touch& touch) {
    // Removal from the stage clears the flag, so a touch that ends afterwards raises nothing.
    if (!_pressed)
        return;
    _pressed = false;
    auto keepAlive = shared_from_this();
    if (IsInTouchArea(touch.position)) {
        ReleaseEvent.Raise(*this);
    } else {
        ReleaseOutsideEvent.Raise(*this);
    }
}

void Button::OnTouchCancelled(const Touch&) {
    if (!_pressed)
        return;
    _pressed = false;
    auto keepAlive = shared_from_this();
    ReleaseOutsideEvent.Raise(*this);
}

}  // namespace engine
