#pragma once

#include <string>

#include "tools/assets/RgbaImage.h"

namespace assets {

// Renders SVG documents with librsvg. A document's width and height are its size in design
// units at scale 1; at scale s the picture is s times as many pixels each way.
class SvgRenderer {
public:
    // Throws std::runtime_error naming the file when it cannot be read or has no size.
    static RgbaImage RenderFile(const std::string& path, double scale);
};

}  // namespace assets
