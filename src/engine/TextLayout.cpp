/*
 * Turns styled UTF-8 runs into placed glyphs and button boxes, then draws them. Build works in two
 * passes: the first decodes the runs, gathers words with the spaces before them and fills lines
 * that grow to fit their tallest style; the second walks the finished lines and gives glyphs and
 * actions their boxes. The split is needed because a line's width and baseline are known only once
 * its last item is in. Draw reads the stored boxes and turns their y axis over.
 */
#include "engine/TextLayout.h"

#include <algorithm>

#include "engine/RenderContext.h"

namespace engine {

namespace {

struct Item {
    char32_t codePoint;
    int run;
    float x = 0;  // pen position in the line
    // Scaled width; kerning towards the next character is added to it later.
    float advance = 0;
};

struct Line {
    std::vector<Item> items;
    float width = 0;
    float height = 0;
    float baseline = 0;
};

}  // namespace

// Bad input never stops decoding: a wrong lead byte, a wrong following byte or a cut-off end gives
// one U+FFFD and moves on by one byte. E2 82 at the end of the text thus gives two of them.
std::u32string TextLayout::DecodeUtf8(std::string_view text) {
    std::u32string result;
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        int length = c < 0x80           ? 1
                     : (c >> 5) == 0x6  ? 2
                     : (c >> 4) == 0xE  ? 3
                     : (c >> 3) == 0x1E ? 4
                                        : 0;
        // The lead byte gives its low bits and each following byte six more: C3 A9 starts as 3 and
        // becomes (3 << 6) | 0x29 = 0xE9.
        char32_t cp = length == 1 ? c : length == 2 ? c & 0x1F : length == 3 ? c & 0x0F : c & 0x07;
        bool valid = length > 0 && i + length <= text.size();
        for (int k = 1; valid && k < length; ++k) {
            unsigned char next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            cp = (cp << 6) | (next & 0x3F);
        }
        result.push_back(valid ? cp : U'\uFFFD');
        i += valid ? length : 1;
    }
    return result;
}

TextLayout TextLayout::Build(const BitmapFont& font, const std::vector<TextRun>& runs,
                             float maxWidth, TextAlignment alignment) {
    const float fontScale = font.GetScale();
    auto unit = [&](int run) { return runs[run].scale / fontScale; };
    auto advanceOf = [&](char32_t cp, int run) {
        const Glyph* glyph = font.FindGlyph(cp);
        // A character without a glyph takes no room, except a space, which gets a quarter of the
        // line height.
        float advance = glyph ? glyph->advance : (cp == U' ' ? font.GetLineHeight() / 4 : 0);
        return advance * unit(run);
    };

    std::vector<Line> lines(1);
    auto fitLine = [&](Line& line, int run) {
        line.height = std::max(line.height, font.GetLineHeight() * unit(run));
        line.baseline = std::max(line.baseline, font.GetBase() * unit(run));
    };
    std::vector<Item> word;
    std::vector<Item> spaces;
    auto widthOf = [&](const std::vector<Item>& items) {
        float w = 0;
        for (const Item& item : items)
            w += item.advance;
        return w;
    };
    auto flushWord = [&] {
        if (word.empty())
            return;
        Line* line = &lines.back();
        float wordWidth = widthOf(word);
        // With maxWidth 100, a line of 60, spaces of 10 and a word of 40 make 110, so the word
        // moves down and the spaces are dropped. The first word of a line is placed even when it
        // is wider than maxWidth, as breaking before it would gain nothing.
        if (maxWidth > 0 && !line->items.empty() &&
            line->width + widthOf(spaces) + wordWidth > maxWidth) {
            lines.emplace_back();
            // Adding a line may move the vector's elements, so the pointer has to be taken again.
            line = &lines.back();
            spaces.clear();
        }
        for (auto* group : {&spaces, &word}) {
            for (Item item : *group) {
                item.x = line->width;
                line->width += item.advance;
                fitLine(*line, item.run);
                line->items.push_back(item);
            }
            group->clear();
        }
    };

    for (int run = 0; run < static_cast<int>(runs.size()); ++run) {
        std::u32string text = DecodeUtf8(runs[run].text);
        char32_t previous = 0;
        for (char32_t cp : text) {
            if (cp == U'\n') {
                flushWord();
                spaces.clear();
                // The newline's own run counts towards the height of the line it ends, which is
                // what gives an empty line its height.
                fitLine(lines.back(), run);
                lines.emplace_back();
                previous = 0;
                continue;
            }
            Item item{cp, run};
            item.advance = advanceOf(cp, run);
            // Kerning goes into the previous character's advance, so it moves the current one. As
            // previous starts at 0 for each run, pairs across two runs are not kerned.
            if (previous && previous != U' ' && cp != U' ' && !word.empty()) {
                word.back().advance += font.GetKerning(previous, cp) * unit(run);
            }
            previous = cp;
            if (cp == U' ') {
                flushWord();
                spaces.push_back(item);
            } else {
                word.push_back(item);
            }
        }
    }
    // A word may run across styles: it is placed whole once a space or the end closes it.
    flushWord();
    // Trailing spaces take no room; an empty last line still has its height.
    if (lines.back().items.empty() && lines.back().height == 0 && !runs.empty()) {
        fitLine(lines.back(), static_cast<int>(runs.size()) - 1);
    }

    TextLayout layout;
    float widest = 0;
    for (const Line& line : lines)
        widest = std::max(widest, line.width);
    layout._width = maxWidth > 0 ? maxWidth : widest;
    layout._lineCount = static_cast<int>(lines.size());
    float top = 0;
    for (const Line& line : lines) {
        float start = alignment == TextAlignment::Left     ? 0
                      : alignment == TextAlignment::Center ? (layout._width - line.width) / 2
                                                           : layout._width - line.width;
        for (size_t i = 0; i < line.items.size(); ++i) {
            const Item& item = line.items[i];
            const TextRun& run = runs[item.run];
            if (const Glyph* glyph = font.FindGlyph(item.codePoint);
                glyph && item.codePoint != U' ') {
                float k = unit(item.run);
                // Lowers smaller styles to the shared baseline: with a base of 30 and factors 1
                // and 0.5, the line's baseline is 30 and the smaller glyph's cell starts 30 - 15 =
                // 15 further down.
                float y = top + line.baseline - font.GetBase() * k + glyph->offset.y * k;
                layout._glyphs.push_back({glyph,
                                          {start + item.x + glyph->offset.x * k, y,
                                           glyph->frame.width * k, glyph->frame.height * k},
                                          run.color});
            }
            if (run.action >= 0) {
                auto& actions = layout._actions;
                // Neighbours on one line with the same action share a box, even across runs. The
                // first item of a line cannot extend, so a wrapped button gets a box on each line
                // it touches.
                bool extends = i > 0 && runs[line.items[i - 1].run].action == run.action &&
                               !actions.empty() && actions.back().action == run.action;
                if (extends) {
                    actions.back().box.width = start + item.x + item.advance - actions.back().box.x;
                } else {
                    actions.push_back(
                        {run.action, {start + item.x, top, item.advance, line.height}});
                }
            }
        }
        top += line.height;
    }
    layout._height = top;
    return layout;
}

void TextLayout::Draw(RenderContext& context, const BitmapFont& font,
                      const Transform2D& pixelTransform, Vec2 topLeft, const Color& tint,
                      float alpha) const {
    // The font must be the one given to Build, since the glyphs' frames are areas of its texture.
    Texture& texture = *font.GetTexture();
    for (const PlacedGlyph& placed : _glyphs) {
        float x0 = topLeft.x + placed.box.x, x1 = x0 + placed.box.width;
        // Layout y grows downward and local y upward: with topLeft.y at 100, a box at y 10 and 20
        // high spans 90 down to 70.
        float y0 = topLeft.y - placed.box.y, y1 = y0 - placed.box.height;
        Vec2 corners[4] = {pixelTransform.Apply({x0, y0}), pixelTransform.Apply({x1, y0}),
                           pixelTransform.Apply({x1, y1}), pixelTransform.Apply({x0, y1})};
        Color color = placed.color * tint;
        color.a *= alpha;
        context.DrawQuad(texture, placed.glyph->frame, corners, color, BlendMode::Normal);
    }
}

}  // namespace engine
