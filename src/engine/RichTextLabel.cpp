/*
 * Lays out marked-up text and keeps one Button child for each action box of the layout. A change
 * of text, width or alignment runs Relayout, which parses, builds the layout, sizes the node and
 * replaces the buttons; PlaceButtons then positions them, and runs alone when the anchor changes.
 * Draw starts from the same top left corner of the content box, which keeps text and touch areas
 * together.
 */
#include "engine/RichTextLabel.h"

namespace engine {

RichTextLabel::RichTextLabel(const std::string& fontName, std::string markup, float maxWidth,
                             TextAlignment alignment)
    : _font(BitmapFont::Get(fontName)),
      _markup(std::move(markup)),
      _maxWidth(maxWidth),
      _alignment(alignment) {
    Relayout();
}

void RichTextLabel::SetText(std::string markup) {
    _markup = std::move(markup);
    Relayout();
}

void RichTextLabel::SetMaxWidth(float maxWidth) {
    _maxWidth = maxWidth;
    Relayout();
}

void RichTextLabel::SetAlignment(TextAlignment alignment) {
    _alignment = alignment;
    Relayout();
}

void RichTextLabel::Relayout() {
    _parsed = RichTextMarkup::Parse(_markup);
    if (_font && !_parsed.runs.empty()) {
        _layout = TextLayout::Build(*_font, _parsed.runs, _maxWidth, _alignment);
    } else {
        // Replaces the earlier layout, so that old text does not stay when the font or the runs
        // are missing.
        _layout = TextLayout();
    }
    SetContentSize(_layout.GetWidth(), _layout.GetHeight());

    for (auto& button : _buttons)
        button->RemoveFromParent();
    _buttons.clear();
    _buttonSubscriptions.clear();
    for (const auto& action : _layout.GetActionBoxes()) {
        auto button = std::make_shared<Button>();
        button->SetSize(action.box.width, action.box.height);
        // Copied into the handler, because _parsed is replaced by the next Relayout.
        std::string name = _parsed.actions[action.action];
        _buttonSubscriptions.push_back(button->ReleaseEvent.Subscribe([this, name](Button&) {
            // Locked only at release: a target set after the layout still gets the action, and one
            // that is gone is skipped.
            if (auto target = _target.lock())
                target->InvokeAction(name);
        }));
        _buttons.push_back(button);
        AddChild(button);
    }
    PlaceButtons();
}

void RichTextLabel::SetAnchor(float x, float y) {
    Node::SetAnchor(x, y);
    PlaceButtons();
}

void RichTextLabel::PlaceButtons() {
    Rect box = GetContentRect();
    float top = box.y + box.height;
    const auto& actions = _layout.GetActionBoxes();
    for (size_t i = 0; i < _buttons.size() && i < actions.size(); ++i) {
        const Rect& b = actions[i].box;
        // Boxes are measured downwards from the top, node positions upwards. With top 100, b.y 20
        // and height 10 the centre lies at 75.
        _buttons[i]->SetPosition(box.x + b.x + b.width / 2, top - b.y - b.height / 2);
    }
}

void RichTextLabel::Draw(RenderContext& context, const Transform2D& pixelTransform, float alpha) {
    if (!_font)
        return;
    Rect box = GetContentRect();
    _layout.Draw(context, *_font, pixelTransform, {box.x, box.y + box.height}, GetColor(), alpha);
}

}  // namespace engine
