/*
 * Parses markup in one pass into runs of equally styled text and a list of button actions. Parse
 * walks the characters, collecting plain ones in a buffer, and asks ReadTag at each '<'. Two
 * stacks follow the nesting, one of styles and one of tag names; a style or button tag first
 * flushes the buffer as a run in the style so far, then changes the stacks. Malformed input never
 * fails the parse: it becomes text, or is dropped with a warning.
 */
#include "engine/RichTextMarkup.h"

#include <charconv>
#include <map>
#include <optional>

#include "engine/Log.h"

namespace engine {

namespace {

struct Tag {
    std::string name;
    bool closing = false;
    bool selfClosing = false;
    std::map<std::string, std::string> attributes;
};

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Reads a tag starting at markup[pos] == '<'; none when the text there is not a tag.
std::optional<Tag> ReadTag(std::string_view markup, size_t pos, size_t& end) {
    size_t i = pos + 1;
    Tag tag;
    if (i < markup.size() && markup[i] == '/') {
        tag.closing = true;
        ++i;
    }
    size_t nameStart = i;
    while (i < markup.size() &&
           (std::isalnum(static_cast<unsigned char>(markup[i])) || markup[i] == '-'))
        ++i;
    // No name follows, as in "a < b", so the '<' is text.
    if (i == nameStart)
        return std::nullopt;
    tag.name = std::string(markup.substr(nameStart, i - nameStart));
    while (i < markup.size()) {
        while (i < markup.size() && IsSpace(markup[i]))
            ++i;
        if (i >= markup.size())
            return std::nullopt;
        if (markup[i] == '>') {
            end = i + 1;
            return tag;
        }
        if (markup[i] == '/' && i + 1 < markup.size() && markup[i + 1] == '>') {
            tag.selfClosing = true;
            end = i + 2;
            return tag;
        }
        size_t keyStart = i;
        while (i < markup.size() && markup[i] != '=' && markup[i] != '>' && !IsSpace(markup[i]))
            ++i;
        std::string key(markup.substr(keyStart, i - keyStart));
        // An attribute must have a value: "<3 you>" reads the name "3", then finds "you" without
        // '=' and is left as text.
        if (key.empty() || i >= markup.size() || markup[i] != '=')
            return std::nullopt;
        ++i;
        if (i >= markup.size() || (markup[i] != '\'' && markup[i] != '"'))
            return std::nullopt;
        char quote = markup[i++];
        size_t valueEnd = markup.find(quote, i);
        if (valueEnd == std::string_view::npos)
            return std::nullopt;
        // A repeated attribute keeps its last value. The search for the closing quote lets a value
        // contain '>' or the other kind of quote.
        tag.attributes[key] = std::string(markup.substr(i, valueEnd - i));
        i = valueEnd + 1;
    }
    // The markup ended before the tag did. end is still unset, and the caller goes on just after
    // the '<'.
    return std::nullopt;
}

// What a run inherits from the tags around it. An action of -1 means that the text belongs to no
// button.
struct Style {
    float scale = 1.0f;
    Color color;
    int action = -1;
};

}  // namespace

RichTextMarkup RichTextMarkup::Parse(std::string_view markup) {
    RichTextMarkup result;
    // Starts with the default style, so it holds one entry more than open and back() is valid even
    // outside all tags.
    std::vector<Style> styles{Style{}};
    std::vector<std::string> open;  // names of the open tags, innermost last
    std::string text;
    auto flush = [&] {
        if (text.empty())
            return;
        const Style& s = styles.back();
        result.runs.push_back({text, s.scale, s.color, s.action});
        text.clear();
    };
    static const std::pair<std::string_view, char> kEntities[] = {
        {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}, {"&apos;", '\''}};

    for (size_t i = 0; i < markup.size();) {
        char c = markup[i];
        if (c == '&') {
            bool matched = false;
            // Replaced text is not scanned again: "&amp;lt;" gives '&' and then the plain
            // characters "lt;", which shows as "&lt;".
            for (auto [entity, character] : kEntities) {
                if (markup.substr(i, entity.size()) == entity) {
                    text.push_back(character);
                    i += entity.size();
                    matched = true;
                    break;
                }
            }
            if (!matched)
                text.push_back(markup[i++]);
            continue;
        }
        size_t end = 0;
        std::optional<Tag> tag = c == '<' ? ReadTag(markup, i, end) : std::nullopt;
        if (!tag) {
            text.push_back(c);
            ++i;
            continue;
        }
        i = end;
        if (tag->name == "br") {
            text.push_back('\n');
            continue;
        }
        if (tag->name != "style" && tag->name != "button") {
            Log::Warning("Rich text: unknown tag <" + tag->name + ">");
            continue;
        }
        // Must come before the stacks change, or the text before the tag would take the style
        // after it.
        flush();
        if (tag->closing) {
            // Only the innermost tag can be closed. In "<style><button></style>" the closing tag
            // is ignored with a warning and both tags stay open.
            if (!open.empty() && open.back() == tag->name) {
                open.pop_back();
                styles.pop_back();
            } else {
                Log::Warning("Rich text: unbalanced </" + tag->name + ">");
            }
            continue;
        }
        // Starts as a copy of the enclosing style, so attributes not given are inherited. A given
        // scale replaces the outer one and is not multiplied: 0.5 inside 0.7 is 0.5.
        Style style = styles.back();
        if (tag->name == "style") {
            if (auto it = tag->attributes.find("text-scale"); it != tag->attributes.end()) {
                float scale = 0;
                auto [ptr, ec] = std::from_chars(it->second.data(),
                                                 it->second.data() + it->second.size(), scale);
                if (ec == std::errc() && scale > 0) {
                    style.scale = scale;
                } else {
                    Log::Warning("Rich text: bad text-scale '" + it->second + "'");
                }
            }
            if (auto it = tag->attributes.find("text-color"); it != tag->attributes.end()) {
                if (auto color = Color::FromHex(it->second)) {
                    style.color = *color;
                } else {
                    Log::Warning("Rich text: bad text-color '" + it->second + "'");
                }
            }
        } else {
            // The index is taken before the push, so it points at the name added next. Without an
            // action attribute, operator[] supplies an empty name, which keeps indices and names
            // in step.
            style.action = static_cast<int>(result.actions.size());
            result.actions.push_back(tag->attributes["action"]);
        }
        if (!tag->selfClosing) {
            styles.push_back(style);
            open.push_back(tag->name);
        }
    }
    // Emits the text after the last tag. Tags still open here are accepted without a warning, as
    // if closed at the end.
    flush();
    return result;
}

}  // namespace engine
