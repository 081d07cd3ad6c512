#pragma once

#include <SDL.h>

#include <map>
#include <memory>
#include <string>

#include "engine/Atlas.h"
#include "engine/BitmapFont.h"

namespace engine::test {

// A 64 x 64 atlas drawn in code, at scale 1:
//   "disc"   a white disc of diameter 32 (top-left quarter)
//   "panel"  32 x 32: an 8-pixel dark border around a light middle (for nine-slice)
//   "bar"    a 32 x 8 white bar trimmed from a 32 x 32 picture (offset 0, 12)
//   "arrow"  a white triangle pointing right, 32 x 32
inline std::shared_ptr<Atlas> MakeTestAtlas() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
    auto put = [&](int x, int y, Uint8 r, Uint8 g, Uint8 b, Uint8 a) {
        static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x] =
            SDL_MapRGBA(s->format, r, g, b, a);
    };
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 0, 0, 0));
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            float dx = x + 0.5f - 16, dy = y + 0.5f - 16;
            if (dx * dx + dy * dy <= 256)
                put(x, y, 255, 255, 255, 255);
            bool border = x < 8 || x >= 24 || y < 8 || y >= 24;
            if (border) {
                put(32 + x, y, 40, 60, 90, 255);
            } else {
                put(32 + x, y, 230, 230, 210, 255);
            }
            // Full height at the left edge, narrowing to the tip at the middle of the right edge.
            int halfHeight = (32 - x) / 2;
            if (y >= 16 - halfHeight && y < 16 + halfHeight)
                put(32 + x, 32 + y, 255, 255, 255, 255);
        }
    }
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 32; ++x)
            put(x, 32 + y, 255, 255, 255, 255);
    }
    std::map<std::string, AtlasElement> elements;
    elements["disc"] = {{0, 0, 32, 32}, {0, 0}, {32, 32}};
    elements["panel"] = {{32, 0, 32, 32}, {0, 0}, {32, 32}};
    elements["bar"] = {{0, 32, 32, 8}, {0, 12}, {32, 32}};
    elements["arrow"] = {{32, 32, 32, 32}, {0, 0}, {32, 32}};
    return std::make_shared<Atlas>("Test", std::make_shared<Texture>(s), 1.0f, elements);
}

// A font whose glyphs are solid blocks: "size" 16, line height 20, baseline 16; every printable
// ASCII letter is 8 pixels wide and advances 10, capitals 12 high, small letters 8 high,
// a space advances 6. Kerning pulls "AV" together by 4.
inline std::shared_ptr<BitmapFont> MakeBoxFont() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 255, 255, 255));
    std::map<char32_t, Glyph> glyphs;
    for (char32_t c = 33; c < 127; ++c) {
        bool small = c >= 'a' && c <= 'z';
        float height = small ? 8 : 12;
        glyphs[c] = Glyph{{0, 0, 8, height}, {1, 16 - height}, 10};
    }
    glyphs[U' '] = Glyph{{0, 0, 0, 0}, {0, 0}, 6};
    glyphs[U'é'] = Glyph{{0, 0, 8, 11}, {1, 5}, 10};
    std::map<std::pair<char32_t, char32_t>, float> kerning{{{U'A', U'V'}, -4}};
    return std::make_shared<BitmapFont>("Box", std::make_shared<Texture>(s), 1.0f, 20, 16, glyphs,
                                        kerning);
}

}  // namespace engine::test
