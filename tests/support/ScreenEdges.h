#pragma once

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <filesystem>

namespace quoxle_test {

// A screenshot's left and right columns, halfway up, show something of the page: no black strip
// at either side.
inline bool EdgesShowThePage(const std::filesystem::path& screenshot) {
    SDL_Surface* loaded = IMG_Load(screenshot.string().c_str());
    if (loaded == nullptr)
        return false;
    SDL_Surface* picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (picture == nullptr)
        return false;
    auto isLit = [picture](int x) {
        const auto* row =
            static_cast<const Uint8*>(picture->pixels) + (picture->h / 2) * picture->pitch;
        const Uint8* rgba = row + x * 4;
        return std::max({rgba[0], rgba[1], rgba[2]}) > 12;
    };
    const bool lit = isLit(0) && isLit(picture->w - 1);
    SDL_FreeSurface(picture);
    return lit;
}

}  // namespace quoxle_test
