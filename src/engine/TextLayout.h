#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/BitmapFont.h"
#include "engine/Color.h"
#include "engine/Geometry.h"
#include "engine/Transform2D.h"

namespace engine {

class RenderContext;

enum class TextAlignment { Left, Center, Right };

// A piece of text in one style. action >= 0 marks the text of an embedded button.
struct TextRun {
    std::string text;  // UTF-8
    float scale = 1.0f;
    Color color{};
    int action = -1;
};

// Lays text out in a bitmap font: lines broken at '\n' and, with a maximum width, between
// words; runs of several scales share their line's baseline. Boxes are in design units with
// the origin at the top-left of the text block and y growing downward.
class TextLayout {
public:
    struct PlacedGlyph {
        const Glyph* glyph;
        Rect box;
        Color color;
    };
    struct ActionBox {
        int action;
        Rect box;
    };

    static TextLayout Build(const BitmapFont& font, const std::vector<TextRun>& runs,
                            float maxWidth, TextAlignment alignment);
    static std::u32string DecodeUtf8(std::string_view text);

    // Draws the glyphs with the block's top-left corner at topLeft (local coordinates, y up).
    void Draw(RenderContext& context, const BitmapFont& font, const Transform2D& pixelTransform,
              Vec2 topLeft, const Color& tint, float alpha) const;

    float GetWidth() const { return _width; }
    float GetHeight() const { return _height; }
    int GetLineCount() const { return _lineCount; }
    const std::vector<PlacedGlyph>& GetGlyphs() const { return _glyphs; }
    const std::vector<ActionBox>& GetActionBoxes() const { return _actions; }

private:
    float _width = 0;
    float _height = 0;
    int _lineCount = 0;
    std::vector<PlacedGlyph> _glyphs;
    std::vector<ActionBox> _actions;
};

}  // namespace engine
