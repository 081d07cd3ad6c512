#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/BlendMode.h"
#include "engine/Color.h"
#include "engine/Geometry.h"

namespace engine {

class Texture;

// Draws textured quads through SDL_Renderer. Consecutive quads of one texture and blend mode
// go out as one geometry batch; on the software renderer, quads that are rectangles are copied
// instead, which it does much faster.
class RenderContext {
public:
    explicit RenderContext(SDL_Renderer* renderer);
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
    void Flush();
    // A signing pass draws nothing: it sums up every Clear and DrawQuad into a signature, so
    // that a frame equal to the one on screen need not be drawn again.
    void BeginSignature();
    uint64_t EndSignature();
    // Drops the batch buffers, giving their memory back.
    void ClearBatches();
    // Quads drawn and batches sent since the last ResetCounters (for benchmarks).
    int GetQuadCount() const { return _quads; }
    int GetBatchCount() const { return _batches; }
    void ResetCounters() { _quads = _batches = 0; }

private:
    bool CopyRectangle(SDL_Texture* texture, const Rect& source, const Vec2 corners[4],
                       const SDL_Color& color, SDL_BlendMode blend);

    void Sign(const void* bytes, size_t size);

    SDL_Renderer* _renderer;
    bool _signing = false;
    uint64_t _signature = 0;
    bool _copyRectangles = false;
    SDL_Texture* _batchTexture = nullptr;
    BlendMode _batchBlend = BlendMode::Normal;
    std::vector<SDL_Vertex> _vertices;
    std::vector<int> _indices;
    int _quads = 0;
    int _batches = 0;
};

}  // namespace engine
