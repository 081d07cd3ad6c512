#pragma once

#include <memory>

#include "engine/Sprite.h"
#include "model/Item.h"

// One ship of the goal, in its colour, with the colour-blind symbol when that setting is on.
class VehicleControl : public engine::Node {
public:
    VehicleControl(std::shared_ptr<::Vehicle> vehicle, int row, int col, float width, float height,
                   bool dontUseColorblind);

    std::shared_ptr<::Vehicle> Vehicle;
    int Row;
    int Col;
    float Width;
    float Height;
    std::shared_ptr<engine::Sprite> BGSprite;
    std::shared_ptr<engine::Sprite> OverlaySprite;
};
