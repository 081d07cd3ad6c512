/*
 * Keeps a text, its layout and the node's size in step. Each setter that changes something the
 * layout depends on ends in Relayout, which rebuilds the layout and content size, so Draw can use
 * them as they are.
 */
#include "engine/Label.h"

namespace engine {

Label::Label(const std::string& fontName, std::string text)
    : _font(BitmapFont::Get(fontName)), _text(std::move(text)) {
    Relayout();
}

void Label::SetText(std::string text) {
    if (text == _text)
        return;
    _text = std::move(text);
    Relayout();
}

void Label::SetAlignment(TextAlignment alignment) {
    _alignment = alignment;
    Relayout();
}

void Label::SetMaxWidth(float maxWidth) {
    _maxWidth = maxWidth;
    Relayout();
}

void Label::Relayout() {
    if (!_font || _text.empty()) {
        _layout = TextLayout();
    } else {
        _layout = TextLayout::Build(*_font, {TextRun{_text}}, _maxWidth, _alignment);
    }
    SetContentSize(_layout.GetWidth(), _layout.GetHeight());
}

void Label::Draw(RenderContext& context, const Transform2D& pixelTransform, float alpha) {
    if (!_font)
        return;
    Rect box = GetContentRect();
    // The text starts at the top left corner of the content rectangle.
    _layout.Draw(context, *_font, pixelTransform, {box.x, box.y + box.height}, GetColor(), alpha);
}

}  // namespace engine
