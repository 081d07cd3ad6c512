/*
 * Feeds localised or given markup to a rich-text label, wrapping it in the label's style on the
 * way. Both constructors start the base empty and set the text afterwards, once the style is in
 * place.
 */
#include "ui/UIHtmlLabel.h"

#include "content/AssetsManager.h"
#include "content/LocalisationHelper.h"

UIHtmlLabel::UIHtmlLabel(std::string_view key, float maxWidth, std::string style,
                         engine::TextAlignment align)
    : engine::RichTextLabel(AssetsManager::FONT_NAME, "", INITIAL_WIDTH, align),
      _style(std::move(style)) {
    // With an empty key the label stays empty and maxWidth goes unused, leaving INITIAL_WIDTH.
    if (!key.empty())
        SetTextAndWidth(LocalisationHelper::Get(key), maxWidth);
}

UIHtmlLabel::UIHtmlLabel(std::string_view key, std::string_view concatText, float maxWidth)
    : engine::RichTextLabel(AssetsManager::FONT_NAME, "", INITIAL_WIDTH,
                            engine::TextAlignment::Center) {
    // Just the added text is escaped, so tags in the localised part still work. An empty key drops
    // the added text as well.
    if (!key.empty())
        SetTextAndWidth(LocalisationHelper::Get(key) + EscapeMarkup(concatText), maxWidth);
}

void UIHtmlLabel::SetText(const std::string& text) {
    // The base class must be named here, or this method would call itself.
    engine::RichTextLabel::SetText(WrapStyle(text));
}

void UIHtmlLabel::SetTextAndWidth(const std::string& text, float maxWidth) {
    SetMaxWidth(maxWidth);
    SetText(text);
}

std::string UIHtmlLabel::WrapStyle(const std::string& msg) const {
    if (_style.empty())
        return msg;
    return "<style " + _style + ">" + msg + "</style>";
}

// Works in one pass, so the ampersands it writes are not escaped again. Escaping the same text
// twice would show character references to the reader.
std::string UIHtmlLabel::EscapeMarkup(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            case '\'':
                escaped += "&apos;";
                break;
            default:
                // Bytes of multi-byte UTF-8 characters pass through unchanged, since none of them
                // equals an ASCII character.
                escaped += c;
        }
    }
    return escaped;
}
