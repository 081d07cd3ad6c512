/*
 * Draws an atlas element as a grid of up to nine quads. SetElement looks the element up and,
 * unless a size was fixed, takes its natural size; Draw then builds one Axis for each direction
 * and maps every grid cell from atlas pixels to design units. With zero insets only the middle
 * cell has any extent, so a plain sprite is a single quad.
 */
#include "engine/Sprite.h"

#include <algorithm>
#include <array>

#include "engine/Log.h"
#include "engine/RenderContext.h"

namespace engine {

namespace {

// One axis of a sliced picture: the picture's untrimmed extent is cut at source breakpoints
// (pixels) that land on destination breakpoints (design units).
struct Axis {
    // Both arrays run in ascending order, and cell i lies between entries i and i + 1.
    std::array<float, 4> source;
    std::array<float, 4> destination;

    // Interpolates within the cell; an empty cell returns its start instead of dividing by zero.
    float Map(float u, int cell) const {
        float s0 = source[cell], s1 = source[cell + 1];
        float d0 = destination[cell], d1 = destination[cell + 1];
        return s1 > s0 ? d0 + (u - s0) / (s1 - s0) * (d1 - d0) : d0;
    }
};

// With 100 pixels at scale 2, insets of 10 and a size of 200, the source cuts are 0, 20, 80, 100
// and the destination cuts 0, 10, 190, 200. At size 10 shrink is 0.5 and the destination becomes
// 0, 5, 5, 10: the middle vanishes. The clamps keep the cuts from crossing when the insets exceed
// the picture.
Axis MakeAxis(float untrimmed, float scale, float low, float high, float size) {
    float lowPx = std::clamp(low * scale, 0.0f, untrimmed);
    float highPx = std::clamp(high * scale, 0.0f, untrimmed - lowPx);
    // Corners shrink together when the sprite is smaller than they are.
    float corners = low + high;
    float shrink = corners > size && corners > 0 ? size / corners : 1.0f;
    return {{0, lowPx, untrimmed - highPx, untrimmed},
            {0, low * shrink, size - high * shrink, size}};
}

}  // namespace

Sprite::Sprite(const std::string& elementName) {
    SetElement(elementName);
}

bool Sprite::SetElement(const std::string& elementName) {
    _elementName = elementName;
    _element = AtlasManager::FindElement(elementName);
    if (!_element)
        Log::Warning("Atlas element not found: " + elementName);
    // A missing element has a natural size of zero, so an unsized sprite collapses until it gets a
    // valid one.
    if (!_hasFixedSize) {
        Vec2 natural = GetNaturalSize();
        SetContentSize(natural.x, natural.y);
    }
    return static_cast<bool>(_element);
}

Vec2 Sprite::GetNaturalSize() const {
    if (!_element)
        return {};
    float scale = _element.atlas->GetScale();
    return {_element.element->size.x / scale, _element.element->size.y / scale};
}

// SetWidth and SetHeight come through here too, so setting one side also fixes the other at its
// current value.
void Sprite::SetSize(float width, float height) {
    _hasFixedSize = true;
    SetContentSize(width, height);
}

void Sprite::Draw(RenderContext& context, const Transform2D& pixelTransform, float alpha) {
    if (!_element || GetWidth() <= 0 || GetHeight() <= 0)
        return;
    const AtlasElement& e = *_element.element;
    const float scale = _element.atlas->GetScale();
    const Axis ax = MakeAxis(e.size.x, scale, _insets.left, _insets.right, GetWidth());
    const Axis ay = MakeAxis(e.size.y, scale, _insets.top, _insets.bottom, GetHeight());
    const Rect box = GetContentRect();
    // Picture rows count downwards while design units go up, so y is measured from the top edge.
    const float top = box.y + box.height;
    Color color = GetColor();
    color.a *= alpha;
    Texture& texture = *_element.atlas->GetTexture();
    for (int row = 0; row < 3; ++row) {
        // Only the part of the cell covered by the trimmed frame is drawn; trimmed borders still
        // take up their space.
        float v0 = std::max(ay.source[row], e.offset.y);
        float v1 = std::min(ay.source[row + 1], e.offset.y + e.frame.height);
        if (v1 <= v0)
            continue;
        float y0 = top - ay.Map(v0, row), y1 = top - ay.Map(v1, row);
        for (int col = 0; col < 3; ++col) {
            float u0 = std::max(ax.source[col], e.offset.x);
            float u1 = std::min(ax.source[col + 1], e.offset.x + e.frame.width);
            if (u1 <= u0)
                continue;
            float x0 = box.x + ax.Map(u0, col), x1 = box.x + ax.Map(u1, col);
            if (x1 <= x0 || y0 <= y1)
                continue;
            // Offsets are relative to the untrimmed picture, so subtracting them gives the place
            // within the frame in the atlas.
            Rect source{e.frame.x + u0 - e.offset.x, e.frame.y + v0 - e.offset.y, u1 - u0, v1 - v0};
            Vec2 corners[4] = {pixelTransform.Apply({x0, y0}), pixelTransform.Apply({x1, y0}),
                               pixelTransform.Apply({x1, y1}), pixelTransform.Apply({x0, y1})};
            context.DrawQuad(texture, source, corners, color, _blend, e.opaque);
        }
    }
}

}  // namespace engine
