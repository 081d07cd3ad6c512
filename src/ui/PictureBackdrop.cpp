/*
 * Scales a dimmed copy of a picture to fill the screen.
 */
#include "ui/PictureBackdrop.h"

#include <algorithm>

namespace {

constexpr float ALPHA = 0.35f;

}  // namespace

PictureBackdrop::PictureBackdrop(const std::string& elementName) : engine::Sprite(elementName) {
    SetAlpha(ALPHA);
}

void PictureBackdrop::Cover(engine::Vec2 screen, float pictureScale) {
    const engine::Vec2 size = GetNaturalSize();
    if (size.x <= 0 || size.y <= 0) {
        return;
    }
    // A 1600 x 1280 screen and an 800 x 1280 picture at scale 1 give 2, so the copy shows.
    const float cover = std::max({screen.x / size.x, screen.y / size.y, pictureScale});
    SetScale(cover);
    SetVisible(cover > pictureScale * 1.001f);
}
