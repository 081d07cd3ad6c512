#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "engine/Geometry.h"
#include "engine/Texture.h"

namespace engine {

// A glyph in pixels of the font image: offset is from the pen position at the top of the line
// to the glyph's top-left corner.
struct Glyph {
    Rect frame;
    Vec2 offset;
    float advance = 0;
};

// A bitmap font read from "Fonts/<name>[_Scale2].json" and its image:
//   {"image":..,"scale":1,"size":..,"lineHeight":..,"base":..,
//    "glyphs":{"<code point>":{"frame":[x,y,w,h],"offset":[x,y],"advance":a}},
//    "kerning":{"<cp1>,<cp2>":k}}
// Metrics are in image pixels; divided by scale they are 1x design units.
class BitmapFont {
public:
    BitmapFont(std::string name, std::shared_ptr<Texture> texture, float scale, float lineHeight,
               float base, std::map<char32_t, Glyph> glyphs,
               std::map<std::pair<char32_t, char32_t>, float> kerning);

    // The font of that name at the resources' scale suffix (1x files when the 2x ones are
    // missing); none, logged, when it cannot be read. Fonts are loaded once.
    static std::shared_ptr<BitmapFont> Get(const std::string& name);
    static std::shared_ptr<BitmapFont> Load(const std::string& resourcePath);
    static void Add(const std::string& name, std::shared_ptr<BitmapFont> font);
    static void Reset();

    const std::string& GetName() const { return _name; }
    float GetScale() const { return _scale; }
    float GetLineHeight() const { return _lineHeight; }
    float GetBase() const { return _base; }
    const std::shared_ptr<Texture>& GetTexture() const { return _texture; }
    // The glyph of a code point; '?' stands in for missing ones, none if even that is missing.
    const Glyph* FindGlyph(char32_t codePoint) const;
    float GetKerning(char32_t left, char32_t right) const;

private:
    static std::map<std::string, std::shared_ptr<BitmapFont>>& Cache();

    std::string _name;
    std::shared_ptr<Texture> _texture;
    float _scale;
    float _lineHeight;
    float _base;
    std::map<char32_t, Glyph> _glyphs;
    std::map<std::pair<char32_t, char32_t>, float> _kerning;
};

}  // namespace engine
