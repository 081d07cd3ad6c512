#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/ActionTarget.h"
#include "engine/BitmapFont.h"
#include "engine/Button.h"
#include "engine/Node.h"
#include "engine/RichTextMarkup.h"
#include "engine/TextLayout.h"

namespace engine {

// A text with styles and embedded buttons (see RichTextMarkup), wrapped at a maximum width.
// The node is as wide as the maximum width (or its widest line without one), its colour tints
// every run, and the text of each button is a touch area that calls the action of that name
// on the action target when released.
class RichTextLabel : public Node {
public:
    RichTextLabel(const std::string& fontName, std::string markup = "", float maxWidth = 0,
                  TextAlignment alignment = TextAlignment::Center);

    const std::string& GetText() const { return _markup; }
    void SetText(std::string markup);
    void SetMaxWidth(float maxWidth);
    float GetMaxWidth() const { return _maxWidth; }
    void SetAlignment(TextAlignment alignment);
    float GetTextHeight() const { return GetHeight(); }
    void SetAnchor(float x, float y) override;
    void SetActionTarget(std::weak_ptr<ActionTarget> target) { _target = std::move(target); }

    // The embedded buttons, in text order.
    const std::vector<std::shared_ptr<Button>>& GetButtons() const { return _buttons; }

protected:
    void Draw(RenderContext& context, const Transform2D& pixelTransform, float alpha) override;

private:
    void Relayout();
    void PlaceButtons();

    std::shared_ptr<BitmapFont> _font;
    std::string _markup;
    float _maxWidth;
    TextAlignment _alignment;
    RichTextMarkup _parsed;
    TextLayout _layout;
    std::weak_ptr<ActionTarget> _target;
    std::vector<std::shared_ptr<Button>> _buttons;
    std::vector<Subscription> _buttonSubscriptions;
};

}  // namespace engine
