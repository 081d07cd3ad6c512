#pragma once

#include <any>
#include <string>

#include "engine/Event.h"
#include "engine/Sprite.h"

namespace engine {

// A sprite that claims a touch that begins on it: PressEvent on the touch down, then on the
// touch's end ReleaseEvent when it ends inside, else (or when cancelled) ReleaseOutsideEvent.
// The button stays alive while its listeners run, even if one of them removes it. A button
// without picture is an invisible touch area of its size.
class Button : public Sprite {
public:
    Button();
    explicit Button(const std::string& elementName);

    Event<Button&> PressEvent;
    Event<Button&> ReleaseEvent;
    Event<Button&> ReleaseOutsideEvent;

    bool IsEnabled() const { return _enabled; }
    // A disabled button lets touches pass to what lies under it.
    void SetEnabled(bool enabled) { _enabled = enabled; }
    bool IsPressed() const { return _pressed; }

    // Grows the touch area by the margins on each side (design units, before scaling).
    void SetTouchMargin(float horizontal, float vertical) { _margin = {horizontal, vertical}; }
    bool IsInTouchArea(Vec2 stagePoint) const;

    const std::any& GetUserData() const { return _userData; }
    void SetUserData(std::any data) { _userData = std::move(data); }

    bool OnTouchBegan(const Touch& touch) override;
    void OnTouchEnded(const Touch& touch) override;
    void OnTouchCancelled(const Touch& touch) override;

protected:
    void OnRemovedFromStage() override { _pressed = false; }

private:
    bool _enabled = true;
    bool _pressed = false;
    Vec2 _margin;
    std::any _userData;
};

}  // namespace engine
