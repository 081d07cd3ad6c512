#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/BlendMode.h"
#include "engine/Color.h"
#include "engine/Geometry.h"
#include "engine/SoftwareCanvas.h"

namespace engine {

class Texture;

// Draws textured quads through SDL_Renderer. Quads of one texture and blend mode go out as one
// geometry batch, also across quads of other textures that they do not overlap. The software
// renderer is fast only at plain copies and fills, so there upright quads are copied instead,
// quads of a plain white picture are filled, and a picture drawn at another size or tint for
// more than one frame is scaled and tinted once into a copy of its own that later frames copy
// as it is. Given the surface it draws into, the fills, those copies and pictures scaled
// afresh are drawn by a SoftwareCanvas, to the same pixels.
class RenderContext {
public:
    // With the surface a software renderer draws into, fills and scaled or tinted pictures are
    // drawn straight into it.
    explicit RenderContext(SDL_Renderer* renderer, SDL_Surface* target = nullptr);
    ~RenderContext();
    RenderContext(const RenderContext&) = delete;
    RenderContext& operator=(const RenderContext&) = delete;

    SDL_Renderer* GetRenderer() const { return _renderer; }

    void Clear(const Color& color);
    // A quad of texture pixels source (top-left origin) drawn with its corners at the given
    // pixel positions (top-left, top-right, bottom-right, bottom-left), modulated by colour.
    // opaqueSource tells that every source pixel is fully opaque, which spares blending.
    void DrawQuad(Texture& texture, const Rect& source, const Vec2 corners[4], const Color& color,
                  BlendMode blend, bool opaqueSource = false);
    // The whole screen in one colour, blended by the colour's alpha.
    void FillScreen(const Color& color);
    void Flush();
    // A signing pass draws nothing: it sums up every Clear and DrawQuad into a signature, so
    // that a frame equal to the one on screen need not be drawn again.
    void BeginSignature();
    uint64_t EndSignature();
    // Drops the batch buffers and the scaled copies, giving their memory back.
    void ClearBatches();
    // Quads drawn and batches sent since the last ResetCounters (for benchmarks).
    int GetQuadCount() const { return _quads; }
    int GetBatchCount() const { return _batches; }
    void ResetCounters() { _quads = _batches = 0; }

    // Scaled copies of pictures kept for the next frames, and their pixels.
    size_t GetScaledCopyCount() const { return _scaled.size(); }

private:
    struct Batch {
        // None: plain colour.
        SDL_Texture* texture = nullptr;
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
        // Where its quads lie, in pixels.
        SDL_FRect bounds{};
    };
    struct ScaledKey {
        uint64_t upload;
        int x, y, w, h;
        int width, height;
        Uint8 r, g, b;
        bool operator==(const ScaledKey&) const = default;
    };
    struct ScaledKeyHash {
        size_t operator()(const ScaledKey& key) const;
    };
    struct ScaledCopy {
        // A texture for the renderer, or pixels for the canvas.
        SDL_Texture* texture = nullptr;
        SDL_Surface* pixels = nullptr;
        uint64_t lastFrame = 0;
        bool Exists() const { return texture || pixels; }
    };

    // The pixel rectangle an upright quad covers; false for turned or mirrored quads. Empty
    // when the quad covers no pixel.
    bool UprightRectangle(const Vec2 corners[4], SDL_Rect& rectangle) const;
    void FillRectangle(const SDL_Rect& rectangle, const SDL_Color& color, BlendMode blend);
    bool CopyRectangle(Texture& texture, SDL_Texture* sdlTexture, const Rect& source,
                       const SDL_Rect& destination, const SDL_Color& color, SDL_BlendMode blend);
    // The picture already scaled and tinted for this rectangle; none the first frame it is
    // asked for (it may be changing every frame) and when the copies would take too much.
    const ScaledCopy* ScaledCopyOf(Texture& texture, SDL_Texture* sdlTexture,
                                   const SDL_Rect& source, const SDL_Rect& destination,
                                   const SDL_Color& color);
    // The canvas, once everything asked of the renderer is drawn.
    SoftwareCanvas& Canvas();
    void DropScaledCopies(bool all);
    // The batch a quad of this texture (none: plain colour) and blend at these corners joins.
    Batch& BatchFor(SDL_Texture* texture, SDL_BlendMode blend, const Vec2 corners[4]);
    // Into how many pieces across and down a turned quad is cut for the software triangles.
    static int TrianglePieces(const Vec2 corners[4], const Rect& source);

    void Sign(const void* bytes, size_t size);

    SDL_Renderer* _renderer;
    SDL_Surface* _target = nullptr;
    std::optional<SoftwareCanvas> _canvas;
    bool _rendererBusy = false;
    bool _signing = false;
    uint64_t _signature = 0;
    bool _copyRectangles = false;
    // Batches waiting for Flush, in drawing order: the first _pending of _open, whose vectors
    // are kept for the next frames.
    static constexpr size_t MAX_OPEN_BATCHES = 16;
    std::vector<Batch> _open;
    size_t _pending = 0;
    int _quads = 0;
    int _batches = 0;
    uint64_t _frame = 0;
    std::unordered_map<ScaledKey, ScaledCopy, ScaledKeyHash> _scaled;
    size_t _scaledPixels = 0;
    size_t _scaledPixelBudget = 0;
};

}  // namespace engine
