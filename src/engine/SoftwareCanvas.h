#pragma once

#include <SDL.h>

#include <vector>

namespace engine {

// Fills, copies and scaled copies straight into a 32-bit RGBA surface, with the very integer
// arithmetic of SDL's software blitters (its exact blenders, not the approximating fast ones), so a
// frame drawn through here is the frame SDL would have drawn, only sooner: SDL blends a tinted or
// translucent rectangle pixel by pixel through its general code.
class SoftwareCanvas {
public:
    // None for surfaces of another layout.
    static bool Supports(const SDL_Surface* surface);

    explicit SoftwareCanvas(SDL_Surface* target) : _target(target) {}

    // A rectangle of one colour; the colour's own alpha blends it as SDL's filled rectangles.
    void Fill(const SDL_Rect& rectangle, SDL_Color color, SDL_BlendMode blend);
    // The whole source (of the target's format) at destination's position, unscaled, its
    // alpha multiplied by alpha, as SDL copies a picture with an alpha or a colour modulation.
    void Copy(const SDL_Surface* source, int x, int y, Uint8 alpha, SDL_BlendMode blend);

    // A rectangle of pixels (of the target's format) scaled to destination as SDL scales a
    // picture (nearest pixel), tinted by color's red, green and blue, then drawn as Copy
    // draws with color's alpha.
    void CopyScaled(const Uint8* pixels, int pitch, const SDL_Rect& source,
                    const SDL_Rect& destination, SDL_Color color, SDL_BlendMode blend);

private:
    // One row of Copy.
    static void BlendRow(const Uint8* source, Uint8* target, int count, Uint8 alpha,
                         SDL_BlendMode blend);

    SDL_Surface* _target;
    std::vector<Uint8> _row;
};

}  // namespace engine
