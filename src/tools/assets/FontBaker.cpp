/*
 * Rasterises characters with FreeType into white pictures whose alpha is the glyph's coverage, and
 * packs them with an AtlasBuilder. All the work is done in the constructor: glyphs are rendered
 * and added, the atlas is packed, and only then can frames and final offsets be joined to the
 * metrics. Write just saves the finished texture and metrics. Characters are keyed by their
 * decimal code point throughout, so "A" is "65".
 */
#include "tools/assets/FontBaker.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace assets {

// Printable ASCII, then the Latin-1 letters from 0xC0 without the multiplication and division
// signs (0xD7, 0xF7). The last list adds the no-break space, guillemets, degree sign, the oe
// ligatures, curly apostrophe, ellipsis and euro sign.
std::vector<char32_t> FontBaker::DefaultCharacters() {
    std::vector<char32_t> characters;
    for (char32_t c = 0x20; c <= 0x7E; ++c)
        characters.push_back(c);
    for (char32_t c = 0xC0; c <= 0xFF; ++c) {
        if (c != 0xD7 && c != 0xF7)
            characters.push_back(c);
    }
    for (char32_t c : {0xA0, 0xAB, 0xBB, 0xB0, 0x152, 0x153, 0x2019, 0x2026, 0x20AC}) {
        characters.push_back(c);
    }
    return characters;
}

namespace {
// Owns the FreeType handle so that an exception thrown while baking still releases it.
struct Library {
    FT_Library handle = nullptr;
    Library() {
        if (FT_Init_FreeType(&handle))
            throw std::runtime_error("cannot start FreeType");
    }
    ~Library() { FT_Done_FreeType(handle); }
};
// Must be destroyed before its Library. Declaring it second in the constructor ensures this, since
// locals are destroyed in reverse order.
struct Face {
    FT_Face handle = nullptr;
    Face(FT_Library library, const std::string& path) {
        if (FT_New_Face(library, path.c_str(), 0, &handle)) {
            throw std::runtime_error("cannot read font " + path);
        }
    }
    ~Face() { FT_Done_Face(handle); }
};
// FreeType gives these distances in 1/64 pixel: 96 is 1.5 pixels and rounds to 2, and -96 rounds
// to -2.
int Pixels26_6(FT_Pos value) {
    return static_cast<int>(std::lround(value / 64.0));
}
}  // namespace

FontBaker::FontBaker(const std::string& fontPath, int pixelSize,
                     const std::vector<char32_t>& characters) {
    Library library;
    Face face(library.handle, fontPath);
    // A width of 0 tells FreeType to use the same value as the height.
    FT_Set_Pixel_Sizes(face.handle, 0, pixelSize);
    const FT_Size_Metrics& m = face.handle->size->metrics;
    int ascender = Pixels26_6(m.ascender);
    int lineHeight = Pixels26_6(m.height);

    nlohmann::json glyphs = nlohmann::json::object();
    for (char32_t c : characters) {
        FT_UInt index = FT_Get_Char_Index(face.handle, c);
        // Index 0 is the font's missing-glyph shape, so it is rejected rather than baked as a box.
        if (index == 0) {
            throw std::runtime_error(fontPath + " has no glyph for U+" + std::to_string(c));
        }
        if (FT_Load_Glyph(face.handle, index, FT_LOAD_RENDER)) {
            throw std::runtime_error("cannot render U+" + std::to_string(c));
        }
        FT_GlyphSlot slot = face.handle->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        // A space renders to an empty bitmap; the minimum of 1 x 1 still gives it an image to add.
        RgbaImage image(std::max<int>(1, bitmap.width), std::max<int>(1, bitmap.rows));
        for (unsigned y = 0; y < bitmap.rows; ++y) {
            for (unsigned x = 0; x < bitmap.width; ++x) {
                uint8_t* p = image.Pixel(x, y);
                p[0] = p[1] = p[2] = 255;
                // Rows are pitch bytes apart, which can be more than the bitmap's width.
                p[3] = bitmap.buffer[y * bitmap.pitch + x];
            }
        }
        std::string key = std::to_string(static_cast<uint32_t>(c));
        // Copied out by now, because the next FT_Load_Glyph overwrites the slot. Add throws if the
        // list repeats a character.
        _atlas.Add(key, std::move(image));
        // Vertical offsets count down from the top of the line: with an ascender of 30 and a
        // bitmap top 22 above the baseline, the glyph starts at 8.
        glyphs[key] = {{"offset", {slot->bitmap_left, ascender - slot->bitmap_top}},
                       {"advance", Pixels26_6(slot->advance.x)}};
    }
    _atlas.Pack();
    for (const auto& [key, frame] : _atlas.Frames()) {
        // The glyph's own bitmap box is its element; trimming moves the frame inside it.
        auto& glyph = glyphs[key];
        glyph["frame"] = {frame.frame.x, frame.frame.y, frame.frame.w, frame.frame.h};
        // If trimming removed 1 column on the left, an offset of 2 becomes 3, so the visible
        // pixels stay where they were.
        glyph["offset"][0] = glyph["offset"][0].get<int>() + frame.offsetX;
        glyph["offset"][1] = glyph["offset"][1].get<int>() + frame.offsetY;
    }

    nlohmann::json kerning = nlohmann::json::object();
    if (FT_HAS_KERNING(face.handle)) {
        // Pairs are ordered, since "A" before "V" has its own key, "65,86". The work grows with
        // the square of the character count, and pairs that round to zero are left out.
        for (char32_t a : characters) {
            for (char32_t b : characters) {
                FT_Vector delta;
                FT_Get_Kerning(face.handle, FT_Get_Char_Index(face.handle, a),
                               FT_Get_Char_Index(face.handle, b), FT_KERNING_DEFAULT, &delta);
                int k = Pixels26_6(delta.x);
                if (k != 0) {
                    kerning[std::to_string(uint32_t(a)) + "," + std::to_string(uint32_t(b))] = k;
                }
            }
        }
    }
    _metrics = {{"size", pixelSize},
                {"lineHeight", lineHeight},
                {"base", ascender},
                {"glyphs", glyphs},
                {"kerning", kerning}};
}

void FontBaker::Write(const std::string& basePath, int scale) const {
    std::filesystem::path base(basePath);
    if (base.has_parent_path())
        std::filesystem::create_directories(base.parent_path());
    _atlas.Texture().SavePng(basePath + ".png");
    nlohmann::json descriptor = {{"image", base.filename().string() + ".png"}, {"scale", scale}};
    // Merges the metrics into the same top-level object as the image name and scale; the two sets
    // of keys do not overlap.
    descriptor.update(_metrics);
    std::ofstream json(basePath + ".json");
    json << descriptor.dump(1) << "\n";
    if (!json)
        throw std::runtime_error("cannot write " + basePath + ".json");
}

}  // namespace assets
