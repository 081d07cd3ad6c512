#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/assets/AtlasBuilder.h"

namespace assets {

// Bakes the glyphs of a vector font into a glyph atlas and the metrics the engine's labels
// lay text out with: em size, line height, baseline, per-glyph frame, offset and advance, and
// the kerning pairs the font defines.
class FontBaker {
public:
    // Digits, Latin letters, punctuation and the accented letters of French.
    static std::vector<char32_t> DefaultCharacters();

    // Throws std::runtime_error when the font cannot be read or lacks one of the characters.
    FontBaker(const std::string& fontPath, int pixelSize, const std::vector<char32_t>& characters);

    // Writes <basePath>.png and <basePath>.json.
    void Write(const std::string& basePath, int scale) const;

    const nlohmann::json& Metrics() const { return _metrics; }

private:
    AtlasBuilder _atlas;
    nlohmann::json _metrics;
};

}  // namespace assets
