#pragma once

#include <memory>

#include "engine/Sprite.h"
#include "engine/Subscription.h"
#include "model/Item.h"

// One alien: its body in its colour, its eyes that blink now and then, and the colour-blind
// symbol of its colour.
class PassengerControl : public engine::Node {
public:
    PassengerControl(std::shared_ptr<::Passenger> passenger, int row, int col, float width,
                     float height, bool dontUseColorblind);

    // The same alien, row, column and size, at the same position.
    std::shared_ptr<PassengerControl> Clone() const;
    void ResetBlink();
    // Advances the blink by the frame's duration.
    void StepBlink(float dt);
    bool IsBlinking() const;

    std::shared_ptr<::Passenger> Passenger;
    int Row;
    int Col;
    float Width;
    float Height;
    std::shared_ptr<engine::Sprite> BGSprite;
    std::shared_ptr<engine::Sprite> OverlaySprite;

protected:
    void OnAddedToStage() override;
    void OnRemovedFromStage() override;

private:
    void ShowOpenEyes();

    bool _dontUseColorblind;
    std::shared_ptr<engine::Sprite> _blindSprite;
    float _time = 0;
    float _timeForBlink = 0;
    float _blinkDuration = 0;
    engine::Subscription _update;
};
