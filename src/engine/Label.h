#pragma once

#include <memory>
#include <string>

#include "engine/BitmapFont.h"
#include "engine/Node.h"
#include "engine/TextLayout.h"

namespace engine {

// A text in a bitmap font. Its size is the laid-out text block (placed by the anchor), its
// colour tints the glyphs, lines are aligned within the block and, with a maximum width,
// wrapped between words. A missing font is logged and draws nothing.
class Label : public Node {
public:
    explicit Label(const std::string& fontName, std::string text = "");

    const std::string& GetText() const { return _text; }
    void SetText(std::string text);
    TextAlignment GetAlignment() const { return _alignment; }
    void SetAlignment(TextAlignment alignment);
    // 0 for no wrapping.
    float GetMaxWidth() const { return _maxWidth; }
    void SetMaxWidth(float maxWidth);
    // The height of the text block in design units, before the node's scale (0 when empty).
    float GetTextHeight() const { return GetHeight(); }
    float GetTextWidth() const { return GetWidth(); }
    int GetLineCount() const { return _layout.GetLineCount(); }

protected:
    void Draw(RenderContext& context, const Transform2D& pixelTransform, float alpha) override;

private:
    void Relayout();

    std::shared_ptr<BitmapFont> _font;
    std::string _text;
    TextAlignment _alignment = TextAlignment::Center;
    float _maxWidth = 0;
    TextLayout _layout;
};

}  // namespace engine
