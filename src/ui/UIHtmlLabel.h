#pragma once

#include <string>
#include <string_view>

#include "engine/RichTextLabel.h"
#include "engine/TextLayout.h"

// A rich-text label in the game font whose texts are wrapped in an optional style, such as
// "text-color='#FFFFFF' text-scale='0.5'". Texts set here are markup: localised texts may hold
// style tags and buttons. Text from outside the game's files (the level service's messages,
// player names) must go through EscapeMarkup first so that it shows as it is.
class UIHtmlLabel : public engine::RichTextLabel {
public:
    static constexpr float INITIAL_WIDTH = 600.0f;

    UIHtmlLabel(std::string_view key, float maxWidth, std::string style,
                engine::TextAlignment align);
    // Centred and unstyled: the localised key followed by concatText, which is shown as text
    // (it is escaped: it carries names, numbers and the level service's answers).
    UIHtmlLabel(std::string_view key, std::string_view concatText, float maxWidth);

    // Shows WrapStyle(text).
    void SetText(const std::string& text);
    void SetTextAndWidth(const std::string& text, float maxWidth);
    std::string WrapStyle(const std::string& msg) const;

    // The markup that shows text exactly as it is: & < > " ' as character references.
    static std::string EscapeMarkup(std::string_view text);

private:
    std::string _style;
};
