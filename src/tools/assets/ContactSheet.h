#pragma once

#include <string>

namespace assets {

// Draws every element of an atlas, shrunk to fit a cell, with its name under it, on a
// checkerboard that shows transparency, so that the whole art set can be judged at a glance.
// Bitmap font descriptors work too: each glyph is shown under its code point.
class ContactSheet {
public:
    // Reads <atlasBase>.json and its image; throws std::runtime_error on unreadable input.
    static void Draw(const std::string& atlasJsonPath, const std::string& outputPng);
};

}  // namespace assets
