#pragma once

#include <optional>
#include <vector>

#include "tools/assets/RgbaImage.h"

namespace assets {

// Places rectangles in a fixed bin without overlap (maximal rectangles, best short side fit).
class RectPacker {
public:
    RectPacker(int width, int height);

    // The top-left corner chosen for a w x h rectangle, or nothing when it does not fit.
    std::optional<PixelRect> Insert(int w, int h);

private:
    void SplitFreeRects(const PixelRect& used);
    void PruneContainedFreeRects();

    std::vector<PixelRect> _free;
};

}  // namespace assets
