/*
 * Draws the same quads twice, once with plain SDL calls and once through a RenderContext, and
 * requires the two surfaces to agree byte for byte, alpha included. Each Side owns its surface,
 * renderer and textures, so neither way of drawing can disturb the other. Both ways start from a
 * full redraw of the backdrop, blend the quads over it in list order and flush before Difference
 * reads the pixels. The context is kept from frame to frame, because its scaled copies only come
 * into play when a picture is drawn again.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/RenderContext.h"
#include "engine/Texture.h"

namespace engine {
namespace {

// Size of both target surfaces in pixels. Difference relies on the two being the same size, and
// several quads reach past these edges on purpose.
constexpr int WIDTH = 160, HEIGHT = 120;

// A 256 x 8 picture: every alpha from 0 to 255 along x, a different colour in each row.
std::shared_ptr<Texture> AlphaRamp() {
    // RGBA32 puts the bytes in memory as red, green, blue, alpha on any platform, so a byte's
    // position in a pixel names its channel.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 256, 8, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 256; ++x) {
            // The pitch is in bytes and may be larger than the row's pixels need, so the index is
            // built from pitch / 4 and not from the width.
            static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] =
                SDL_MapRGBA(s->format, static_cast<Uint8>(255 - x), static_cast<Uint8>(y * 36),
                            static_cast<Uint8>((x * 7 + y * 50) & 255), static_cast<Uint8>(x));
        }
    }
    return std::make_shared<Texture>(s);
}

// An opaque backdrop to blend over, of every colour and of varied alpha.
std::shared_ptr<Texture> Backdrop() {
    // The same size as the target, so the backdrop is copied without scaling.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, WIDTH, HEIGHT, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < HEIGHT; ++y) {
        for (int x = 0; x < WIDTH; ++x) {
            // The casts wrap at 256, which repeats the red and blue patterns across the picture.
            // Alpha runs from 128 to 255, so a blend that handles the target's alpha differently
            // shows up as well as one that gets a colour wrong.
            static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] =
                SDL_MapRGBA(s->format, static_cast<Uint8>(x * 3 + y), static_cast<Uint8>(y * 2),
                            static_cast<Uint8>(x * y), static_cast<Uint8>(128 + (x + y) % 128));
        }
    }
    return std::make_shared<Texture>(s);
}

struct Quad {
    // Goes into the failure trace; it has no effect on drawing.
    const char* what;
    // A width of 0 is the mark for a plain fill, which is what an empty {} gives.
    Rect source;  // in the ramp; none: a plain-colour rectangle
    Rect target;  // pixels
    // Multiplied into the texture's colour and alpha. With the white texture it is the fill colour
    // itself.
    SDL_Color color;
    BlendMode blend;
};

// Software renderers drawing into surfaces of their own: one through a render context with
// its canvas, one through SDL's own calls, quad for quad as the context drew before it had one.
class SoftwareCanvasTest : public ::testing::Test {
protected:
    // SDL textures belong to the renderer that made them, so each side holds its own pictures and
    // asks them for a texture with its own renderer.
    struct Side {
        SDL_Surface* surface = nullptr;
        SDL_Renderer* renderer = nullptr;
        std::shared_ptr<Texture> ramp = AlphaRamp();
        std::shared_ptr<Texture> white = Texture::PlainWhite();
        std::shared_ptr<Texture> backdrop = Backdrop();
        Side() {
            surface = SDL_CreateRGBSurfaceWithFormat(0, WIDTH, HEIGHT, 32, SDL_PIXELFORMAT_RGBA32);
            renderer = SDL_CreateSoftwareRenderer(surface);
        }
        // The renderer draws into the surface, so it has to go first.
        ~Side() {
            SDL_DestroyRenderer(renderer);
            SDL_FreeSurface(surface);
        }
    };

    // Software renderers on plain surfaces need no window, so the video subsystem is not asked
    // for. A failed assertion here keeps the test body from running.
    void SetUp() override { ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0); }
    void TearDown() override { SDL_Quit(); }

    // Gives the expected pixels. Its choice of blend mode for each quad is the rule that the
    // context's output is held to.
    static void DrawWithSdl(Side& side, const std::vector<Quad>& quads) {
        SDL_SetRenderDrawColor(side.renderer, 0, 0, 0, 255);
        SDL_RenderClear(side.renderer);
        SDL_Texture* backdrop = side.backdrop->Get(side.renderer);
        // Without blending, the copy replaces every target pixel, alpha too, so nothing of an
        // earlier frame remains.
        SDL_SetTextureBlendMode(backdrop, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(side.renderer, backdrop, nullptr, nullptr);
        for (const Quad& quad : quads) {
            const bool plain = quad.source.width == 0;
            SDL_Texture* texture = (plain ? side.white : side.ramp)->Get(side.renderer);
            // Fills stretch a 2 x 2 piece of the white texture, the same piece that
            // DrawWithContext uses.
            const SDL_Rect src = plain ? SDL_Rect{1, 1, 2, 2}
                                       : SDL_Rect{int(quad.source.x), int(quad.source.y),
                                                  int(quad.source.width), int(quad.source.height)};
            const SDL_FRect dst{quad.target.x, quad.target.y, quad.target.width,
                                quad.target.height};
            // Colour, alpha and blend mode are kept by the texture, not by the draw call. They are
            // set anew for each quad, or a fill would inherit the tint of the one before it.
            SDL_SetTextureColorMod(texture, quad.color.r, quad.color.g, quad.color.b);
            SDL_SetTextureAlphaMod(texture, quad.color.a);
            // Only a plain fill can skip blending at alpha 255. The ramp has translucent pixels of
            // its own, so even an untinted ramp quad has to blend.
            const bool opaque = plain && quad.color.a == 255 && quad.blend == BlendMode::Normal;
            SDL_SetTextureBlendMode(texture, opaque ? SDL_BLENDMODE_NONE
                                             : quad.blend == BlendMode::Additive
                                                 ? SDL_BLENDMODE_ADD
                                                 : SDL_BLENDMODE_BLEND);
            SDL_RenderCopyF(side.renderer, texture, &src, &dst);
        }
        // SDL may queue draw calls. The flush makes sure they have reached the surface before it
        // is compared.
        SDL_RenderFlush(side.renderer);
    }

    // Mirrors DrawWithSdl step by step. A change to the clear, the backdrop or the source
    // rectangle of fills has to be made in both.
    static void DrawWithContext(Side& side, RenderContext& context,
                                const std::vector<Quad>& quads) {
        context.Clear(Color::Black());
        const Vec2 full[4] = {{0, 0}, {WIDTH, 0}, {WIDTH, HEIGHT}, {0, HEIGHT}};
        // The final true is passed for the backdrop alone, the one picture that the SDL side
        // copies with SDL_BLENDMODE_NONE.
        context.DrawQuad(*side.backdrop, {0, 0, WIDTH, HEIGHT}, full, Color::White(),
                         BlendMode::Normal, true);
        for (const Quad& quad : quads) {
            const bool plain = quad.source.width == 0;
            const Rect& t = quad.target;
            // Corners go from the top left to the top right, bottom right and bottom left, with y
            // growing downwards.
            const Vec2 corners[4] = {{t.x, t.y},
                                     {t.x + t.width, t.y},
                                     {t.x + t.width, t.y + t.height},
                                     {t.x, t.y + t.height}};
            const Color color =
                Color::FromBytes(quad.color.r, quad.color.g, quad.color.b, quad.color.a);
            context.DrawQuad(plain ? *side.white : *side.ramp,
                             plain ? Rect{1, 1, 2, 2} : quad.source, corners, color, quad.blend);
        }
        context.Flush();
    }

    // The first differing pixel, or nothing.
    static std::string Difference(const SDL_Surface* a, const SDL_Surface* b) {
        // Rows are compared one at a time through each surface's own pitch, which leaves out any
        // padding at their ends. The first surface is the result, the second the expectation. Byte
        // 41 of a row, for example, is reported as pixel 10, byte 1, which is green.
        for (int y = 0; y < HEIGHT; ++y) {
            const Uint8* p = static_cast<const Uint8*>(a->pixels) + y * a->pitch;
            const Uint8* q = static_cast<const Uint8*>(b->pixels) + y * b->pitch;
            for (int x = 0; x < WIDTH * 4; ++x) {
                if (p[x] != q[x]) {
                    return "pixel " + std::to_string(x / 4) + "," + std::to_string(y) + " byte " +
                           std::to_string(x % 4) + ": " + std::to_string(p[x]) + " instead of " +
                           std::to_string(q[x]);
                }
            }
        }
        return {};
    }
};

TEST_F(SoftwareCanvasTest, FillsAndScaledCopiesGiveSdlsOwnPixels) {
    // The cases cross fills and ramp pictures with scaling, tint, fading, additive blending and
    // clipping. In the unscaled ones source and target have equal sizes. Clipping must keep the
    // right source column: with the target at x = -50, screen column 0 shows ramp column 50 and
    // column 159 shows column 209.
    const std::vector<Quad> cases = {
        {"translucent fill", {}, {3, 4, 50, 30}, {186, 223, 231, 217}, BlendMode::Normal},
        {"opaque fill", {}, {60, 2, 21, 13}, {10, 200, 30, 255}, BlendMode::Normal},
        {"additive fill", {}, {20, 20, 70, 40}, {250, 120, 9, 140}, BlendMode::Additive},
        {"fill off the screen", {}, {-30, 90, 400, 100}, {5, 6, 7, 77}, BlendMode::Normal},
        {"every alpha, scaled down",
         {0, 0, 256, 8},
         {0, 40, 157, 9},
         {255, 255, 255, 255},
         BlendMode::Normal},
        {"every alpha, scaled up and tinted",
         {0, 2, 256, 3},
         {1, 52, 158, 11},
         {200, 90, 255, 255},
         BlendMode::Normal},
        {"every alpha, faded",
         {0, 4, 256, 4},
         {2, 66, 128, 7},
         {255, 255, 255, 150},
         BlendMode::Normal},
        {"every alpha, tinted, faded, additive",
         {0, 0, 256, 8},
         {0, 76, 160, 12},
         {90, 255, 40, 200},
         BlendMode::Additive},
        {"unscaled and tinted",
         {30, 0, 120, 8},
         {20, 92, 120, 8},
         {128, 128, 255, 255},
         BlendMode::Normal},
        {"unscaled, faded",
         {0, 1, 150, 7},
         {5, 30, 150, 7},
         {255, 255, 255, 99},
         BlendMode::Normal},
        {"unscaled, additive",
         {0, 3, 160, 5},
         {0, 8, 160, 5},
         {255, 255, 255, 255},
         BlendMode::Additive},
        {"unscaled, plain",
         {0, 0, 160, 8},
         {0, 14, 160, 8},
         {255, 255, 255, 255},
         BlendMode::Normal},
        {"unscaled and tinted, reaching off the screen",
         {0, 0, 256, 8},
         {-50, 20, 256, 8},
         {40, 255, 200, 255},
         BlendMode::Normal},
        {"scaled, reaching off the screen",
         {0, 0, 256, 8},
         {-40, 100, 240, 13},
         {255, 255, 255, 255},
         BlendMode::Normal},
        {"tinted, reaching off the screen",
         {0, 0, 256, 8},
         {-10, 108, 200, 30},
         {255, 60, 60, 255},
         BlendMode::Normal},
    };
    // The context is declared after the sides and so is destroyed before the renderer and surface
    // it was given.
    Side sdl, canvas;
    RenderContext context(canvas.renderer, canvas.surface);
    // The first frame draws each picture straight, the second scales it into a copy, the
    // third draws that copy.
    for (const Quad& quad : cases) {
        // Every frame is drawn from scratch on both sides, so the expected pixels are the same
        // three times and only the context's way of producing them changes.
        for (int frame = 1; frame <= 3; ++frame) {
            SCOPED_TRACE(std::string(quad.what) + ", frame " + std::to_string(frame));
            DrawWithSdl(sdl, {quad});
            DrawWithContext(canvas, context, {quad});
            EXPECT_EQ(Difference(canvas.surface, sdl.surface), "");
        }
    }
    // Guards the test itself: if no scaled copy had been made, the comparisons above would have
    // passed without covering that path.
    EXPECT_GT(context.GetScaledCopyCount(), 0u);
    // Now the quads share a frame and partly overlap, so their order matters and later ones blend
    // over the results of earlier ones.
    for (int frame = 1; frame <= 3; ++frame) {
        DrawWithSdl(sdl, cases);
        DrawWithContext(canvas, context, cases);
        EXPECT_EQ(Difference(canvas.surface, sdl.surface), "") << "all at once, frame " << frame;
    }
}

}  // namespace
}  // namespace engine
