#pragma once

#include <string>

#include "engine/Geometry.h"
#include "engine/Sprite.h"

// A page's picture again, enlarged and dimmed behind itself, so that a screen wider than the
// picture shows no black strips at its sides.
class PictureBackdrop : public engine::Sprite {
public:
    explicit PictureBackdrop(const std::string& elementName);

    // Covers the screen (stage units) behind the picture drawn at pictureScale; hidden while the
    // picture covers it alone.
    void Cover(engine::Vec2 screen, float pictureScale);
};
