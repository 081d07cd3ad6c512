/*
 * Writes surfaces as PNG files and compares two picture files pixel by pixel. Compare loads both
 * into one pixel format, counts the pixels that differ beyond a tolerance and matches when their
 * share is small enough. Otherwise it explains the difference in the message and, through SavePng,
 * stores the actual picture for inspection.
 */
#include "engine/Screenshot.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>

#include "engine/Log.h"

namespace engine {

bool Screenshot::SavePng(SDL_Surface* surface, const std::filesystem::path& file) {
    std::error_code error;
    // The error code only keeps this from throwing; if the directory cannot be made, the save
    // below fails and is logged.
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path(), error);
    if (!surface || IMG_SavePNG(surface, file.string().c_str()) != 0) {
        Log::Error("Cannot write the screenshot " + file.string() + ": " + IMG_GetError());
        return false;
    }
    return true;
}

Screenshot::Comparison Screenshot::Compare(const std::filesystem::path& actual,
                                           const std::filesystem::path& reference,
                                           int channelTolerance, double maxDifferingFraction,
                                           const std::filesystem::path& actualOut) {
    Comparison result;
    auto load = [](const std::filesystem::path& file) -> SDL_Surface* {
        SDL_Surface* loaded = IMG_Load(file.string().c_str());
        if (!loaded)
            return nullptr;
        // RGBA32 is four bytes a pixel in the order R, G, B, A on any machine, which the byte loop
        // below relies on. The loaded surface is freed even when the conversion fails.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        return rgba;
    };
    SDL_Surface* a = load(actual);
    SDL_Surface* r = load(reference);
    if (!a || !r) {
        result.message = std::string("cannot read ") + (!a ? actual : reference).string();
    } else if (a->w != r->w || a->h != r->h) {
        result.message = "size " + std::to_string(a->w) + "x" + std::to_string(a->h) +
                         " differs from the reference's " + std::to_string(r->w) + "x" +
                         std::to_string(r->h);
    } else {
        long differing = 0;
        for (int y = 0; y < a->h; ++y) {
            // Rows are stepped by each surface's own pitch, which may be larger than width times
            // four.
            const Uint8* pa = static_cast<const Uint8*>(a->pixels) + y * a->pitch;
            const Uint8* pr = static_cast<const Uint8*>(r->pixels) + y * r->pitch;
            for (int x = 0; x < a->w * 4; x += 4) {
                for (int c = 0; c < 4; ++c) {
                    // A difference equal to the tolerance still passes: with tolerance 2, 100
                    // against 102 is equal and 100 against 103 differs. The break counts a pixel
                    // once, however many of its channels differ.
                    if (std::abs(pa[x + c] - pr[x + c]) > channelTolerance) {
                        ++differing;
                        break;
                    }
                }
            }
        }
        // Multiplied as double, so large sizes cannot overflow int. 50 differing pixels of 200x100
        // give 0.0025.
        result.differingFraction = static_cast<double>(differing) / (double(a->w) * a->h);
        result.matches = result.differingFraction <= maxDifferingFraction;
        if (!result.matches) {
            result.message = std::to_string(differing) + " pixels differ (" +
                             std::to_string(result.differingFraction * 100) + "%)";
        }
    }
    // The actual picture is null when it could not be read, and then there is nothing to write.
    if (!result.matches && a) {
        std::filesystem::path out =
            actualOut.empty()
                ? reference.parent_path() / (reference.stem().string() + ".actual.png")
                : actualOut;
        if (SavePng(a, out))
            result.message += "; actual picture written to " + out.string();
    }
    if (a)
        SDL_FreeSurface(a);
    if (r)
        SDL_FreeSurface(r);
    return result;
}

}  // namespace engine
