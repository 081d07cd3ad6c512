#pragma once

#include <string>

#include "engine/AtlasManager.h"
#include "engine/BlendMode.h"
#include "engine/Node.h"

namespace engine {

// Slice insets of a nine-slice picture, in 1x design units.
struct Insets {
    float top = 0;
    float right = 0;
    float bottom = 0;
    float left = 0;
};

// A sprite draws one atlas element, found by name in the loaded atlases, at its size (the
// element's 1x size unless set), tinted by its colour and faded by its alpha. A missing element
// is logged and draws nothing. AtlasManager::PLAIN_WHITE names the plain white element.
class Sprite : public Node {
public:
    Sprite() = default;
    explicit Sprite(const std::string& elementName);

    // False (logged) when no loaded atlas has the element; the sprite then draws nothing.
    bool SetElement(const std::string& elementName);
    const std::string& GetElementName() const { return _elementName; }
    bool HasPicture() const { return static_cast<bool>(_element); }
    // The element's own size in 1x design units.
    Vec2 GetNaturalSize() const;

    // Fixes the drawn size; the sprite keeps it across SetElement.
    void SetSize(float width, float height);
    void SetWidth(float width) { SetSize(width, GetHeight()); }
    void SetHeight(float height) { SetSize(GetWidth(), height); }

    BlendMode GetBlendMode() const { return _blend; }
    void SetBlendMode(BlendMode blend) { _blend = blend; }

protected:
    void Draw(RenderContext& context, const Transform2D& pixelTransform, float alpha) override;
    // Nine-slice sprites stretch only the middle; plain sprites have zero insets.
    Insets _insets;

private:
    std::string _elementName;
    ElementRef _element;
    bool _hasFixedSize = false;
    BlendMode _blend = BlendMode::Normal;
};

}  // namespace engine
