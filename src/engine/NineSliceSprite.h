#pragma once

#include "engine/Sprite.h"

namespace engine {

// A sprite whose corners keep their size while its edges and middle stretch to fill its size.
class NineSliceSprite : public Sprite {
public:
    NineSliceSprite(const std::string& elementName, Insets insets, float width, float height);

    const Insets& GetInsets() const { return _insets; }
    void SetInsets(Insets insets) { _insets = insets; }
};

}  // namespace engine
