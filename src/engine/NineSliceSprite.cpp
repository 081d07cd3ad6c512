/*
 * Passes the insets and size on to Sprite and adds no drawing of its own.
 */
#include "engine/NineSliceSprite.h"

namespace engine {

NineSliceSprite::NineSliceSprite(const std::string& elementName, Insets insets, float width,
                                 float height)
    : Sprite(elementName) {
    _insets = insets;
    SetSize(width, height);
}

}  // namespace engine
