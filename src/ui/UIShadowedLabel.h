#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/Color.h"
#include "engine/Node.h"
#include "engine/TextLayout.h"
#include "ui/UILabel.h"

// A white label over an opaque black copy of itself, offset by (3, -3).
class UIShadowedLabel : public engine::Node {
public:
    UIShadowedLabel();
    explicit UIShadowedLabel(std::string_view key);
    // Shows key itself (not its translation) followed by concatText; the game passes an empty key.
    UIShadowedLabel(std::string_view key, std::string_view concatText);

    void SetKey(std::string_view key);
    void SetText(std::string text);
    const std::string& GetText() const { return _label->GetText(); }

    // The colour of the top label only: the shadow stays black. (A container draws nothing of
    // its own, so this takes the place of the node's tint.)
    void SetColor(const engine::Color& color) { _label->SetColor(color); }
    const engine::Color& GetColor() const { return _label->GetColor(); }

    void SetAlignment(engine::TextAlignment alignment);
    engine::TextAlignment GetAlignment() const { return _label->GetAlignment(); }
    void SetAnchor(float x, float y) override;

    const std::shared_ptr<UILabel>& GetLabel() const { return _label; }
    const std::shared_ptr<UILabel>& GetShadow() const { return _shadow; }

private:
    std::shared_ptr<UILabel> _shadow;
    std::shared_ptr<UILabel> _label;
};
