/*
 * Turns a JSON description and its image into a font that can be asked for glyphs and kerning. Get
 * consults a process-wide cache and calls Load on a miss; Load parses the metrics, finds the image
 * beside the JSON and builds the object. Lookups then read maps that stay unchanged after
 * construction. The cache has no lock, so Get, Add and Reset must not run concurrently.
 */
#include "engine/BitmapFont.h"

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/Resources.h"

namespace engine {

namespace {

// A missing key or short array makes at() throw, which Load catches, so one bad glyph rejects the
// whole font.
Glyph ParseGlyph(const nlohmann::json& value) {
    const auto& frame = value.at("frame");
    const auto& offset = value.at("offset");
    Glyph glyph;
    glyph.frame = {frame.at(0).get<float>(), frame.at(1).get<float>(), frame.at(2).get<float>(),
                   frame.at(3).get<float>()};
    glyph.offset = {offset.at(0).get<float>(), offset.at(1).get<float>()};
    glyph.advance = value.at("advance").get<float>();
    return glyph;
}

}  // namespace

BitmapFont::BitmapFont(std::string name, std::shared_ptr<Texture> texture, float scale,
                       float lineHeight, float base, std::map<char32_t, Glyph> glyphs,
                       std::map<std::pair<char32_t, char32_t>, float> kerning)
    : _name(std::move(name)),
      _texture(std::move(texture)),
      _scale(scale > 0 ? scale : 1.0f),
      _lineHeight(lineHeight),
      _base(base),
      _glyphs(std::move(glyphs)),
      _kerning(std::move(kerning)) {}

std::map<std::string, std::shared_ptr<BitmapFont>>& BitmapFont::Cache() {
    // Built on the first call, so it does not depend on the initialization order of other statics.
    static std::map<std::string, std::shared_ptr<BitmapFont>> cache;
    return cache;
}

std::shared_ptr<BitmapFont> BitmapFont::Get(const std::string& name) {
    auto it = Cache().find(name);
    if (it != Cache().end())
        return it->second;
    std::string path = "Fonts/" + name;
    // With name "Main" and suffix "_Scale2" this picks "Fonts/Main_Scale2.json" if it exists, else
    // "Fonts/Main.json". The cache key stays "Main", so a later suffix change has no effect on a
    // cached font until Reset.
    const std::string& suffix = Resources::GetScaleSuffix();
    if (!suffix.empty() && Resources::Exists(path + suffix + ".json"))
        path += suffix;
    auto font = Load(path);
    // A missing font is remembered too, so that it is logged once, not every frame.
    Cache()[name] = font;
    return font;
}

std::shared_ptr<BitmapFont> BitmapFont::Load(const std::string& resourcePath) {
    auto text = Resources::LoadText(resourcePath + ".json");
    if (!text) {
        Log::Error("Font not found: " + resourcePath);
        return nullptr;
    }
    try {
        nlohmann::json root = nlohmann::json::parse(*text);
        std::map<char32_t, Glyph> glyphs;
        for (const auto& [key, value] : root.at("glyphs").items()) {
            // Keys are decimal code points: "65" is 'A'. A key that does not start with a number
            // makes stoul throw and fails the load.
            glyphs[static_cast<char32_t>(std::stoul(key))] = ParseGlyph(value);
        }
        std::map<std::pair<char32_t, char32_t>, float> kerning;
        if (root.contains("kerning")) {
            for (const auto& [key, value] : root["kerning"].items()) {
                // "65,86" splits into the pair (65, 86); a key without a comma is skipped and the
                // rest still loads.
                size_t comma = key.find(',');
                if (comma == std::string::npos)
                    continue;
                kerning[{static_cast<char32_t>(std::stoul(key.substr(0, comma))),
                         static_cast<char32_t>(std::stoul(key.substr(comma + 1)))}] =
                    value.get<float>();
            }
        }
        std::string folder = std::filesystem::path(resourcePath).parent_path().string();
        std::string image = root.at("image").get<std::string>();
        // The image path is relative to the JSON's folder: "Fonts/Main" with image "main.png"
        // gives "Fonts/main.png".
        auto file = Resources::FileOf(folder.empty() ? image : folder + "/" + image);
        auto texture = file ? Texture::FromFile(*file) : nullptr;
        if (!texture)
            return nullptr;
        // The font's own name is the file name, suffix included, so it can differ from the name
        // passed to Get.
        return std::make_shared<BitmapFont>(
            std::filesystem::path(resourcePath).filename().string(), std::move(texture),
            root.value("scale", 1.0f), root.at("lineHeight").get<float>(),
            root.at("base").get<float>(), std::move(glyphs), std::move(kerning));
    } catch (const std::exception& e) {
        Log::Error("Font " + resourcePath + " is malformed: " + e.what());
        return nullptr;
    }
}

void BitmapFont::Add(const std::string& name, std::shared_ptr<BitmapFont> font) {
    Cache()[name] = std::move(font);
}

// Also forgets remembered failures, so the next Get tries the files again. Fonts still held
// elsewhere stay alive.
void BitmapFont::Reset() {
    Cache().clear();
}

// The pointer refers into this font's map and is valid only while the font lives.
const Glyph* BitmapFont::FindGlyph(char32_t codePoint) const {
    auto it = _glyphs.find(codePoint);
    if (it != _glyphs.end())
        return &it->second;
    it = _glyphs.find(U'?');
    return it == _glyphs.end() ? nullptr : &it->second;
}

float BitmapFont::GetKerning(char32_t left, char32_t right) const {
    auto it = _kerning.find({left, right});
    return it == _kerning.end() ? 0.0f : it->second;
}

}  // namespace engine
