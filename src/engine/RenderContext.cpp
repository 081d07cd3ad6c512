#include "engine/RenderContext.h"

#include <algorithm>
#include <cmath>

#include "engine/Texture.h"

namespace engine {

namespace {
Uint8 ToByte(float value) {
    return static_cast<Uint8>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}

SDL_BlendMode SDL_BlendModeOf(BlendMode blend) {
    return blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}
}  // namespace

RenderContext::RenderContext(SDL_Renderer* renderer) : _renderer(renderer) {
    SDL_RendererInfo info{};
    // Only the software renderer gains by copying; the others batch geometry well.
    _copyRectangles =
        SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

RenderContext::~RenderContext() {
    Texture::ForgetRenderer(_renderer);
}

void RenderContext::Sign(const void* bytes, size_t size) {
    // FNV-1a.
    const auto* p = static_cast<const unsigned char*>(bytes);
    for (size_t i = 0; i < size; ++i)
        _signature = (_signature ^ p[i]) * 1099511628211ull;
}

void RenderContext::BeginSignature() {
    Flush();
    _signing = true;
    _signature = 14695981039346656037ull;
}

uint64_t RenderContext::EndSignature() {
    _signing = false;
    return _signature;
}

void RenderContext::Clear(const Color& color) {
    if (_signing) {
        Sign(&color, sizeof color);
        return;
    }
    Flush();
    SDL_SetRenderDrawColor(_renderer, ToByte(color.r), ToByte(color.g), ToByte(color.b),
                           ToByte(color.a));
    SDL_RenderClear(_renderer);
}

bool RenderContext::CopyRectangle(SDL_Texture* texture, const Rect& source, const Vec2 corners[4],
                                  const SDL_Color& color, SDL_BlendMode blend) {
    // An upright quad is a scaled copy of a rectangle: the software renderer copies those far
    // faster than it fills triangles.
    const Vec2 across = corners[1] - corners[0];
    const Vec2 down = corners[3] - corners[0];
    const float width = across.Length();
    const float height = down.Length();
    if (width <= 0 || height <= 0)
        return true;
    // Turned or mirrored quads are left to the triangles.
    if (std::abs(across.y) > 1e-3f || std::abs(down.x) > 1e-3f || across.x < 0 || down.y < 0) {
        return false;
    }
    const SDL_Rect src{
        static_cast<int>(std::lround(source.x)), static_cast<int>(std::lround(source.y)),
        static_cast<int>(std::lround(source.width)), static_cast<int>(std::lround(source.height))};
    if (src.w <= 0 || src.h <= 0)
        return true;
    // Edges snap to whole pixels one by one, so that neighbouring quads (the cells of a
    // nine-slice sprite, the glyphs of a word) meet without a gap or an overlap.
    const float left = std::round(corners[0].x), top = std::round(corners[0].y);
    const float right = std::round(corners[2].x), bottom = std::round(corners[2].y);
    if (right <= left || bottom <= top)
        return true;
    const SDL_FRect dst{left, top, right - left, bottom - top};
    SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(texture, color.a);
    SDL_SetTextureBlendMode(texture, blend);
    SDL_RenderCopyF(_renderer, texture, &src, &dst);
    return true;
}

void RenderContext::DrawQuad(Texture& texture, const Rect& source, const Vec2 corners[4],
                             const Color& color, BlendMode blend, bool opaqueSource) {
    if (color.a <= 0.0f)
        return;
    if (_signing) {
        const Texture* identity = &texture;
        Sign(&identity, sizeof identity);
        Sign(&source, sizeof source);
        Sign(corners, sizeof(Vec2) * 4);
        Sign(&color, sizeof color);
        Sign(&blend, sizeof blend);
        Sign(&opaqueSource, sizeof opaqueSource);
        return;
    }
    SDL_Texture* sdlTexture = texture.Get(_renderer);
    if (!sdlTexture)
        return;
    const SDL_Color c{ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
    if (_copyRectangles) {
        Flush();
        // An opaque picture drawn opaque needs no blending, which the software renderer
        // does slowly.
        SDL_BlendMode mode = opaqueSource && c.a == 255 && blend == BlendMode::Normal
                                 ? SDL_BLENDMODE_NONE
                                 : SDL_BlendModeOf(blend);
        if (CopyRectangle(sdlTexture, source, corners, c, mode)) {
            ++_quads;
            ++_batches;
            return;
        }
    }
    if (sdlTexture != _batchTexture || blend != _batchBlend) {
        Flush();
        _batchTexture = sdlTexture;
        _batchBlend = blend;
    }
    const float w = static_cast<float>(texture.GetWidth());
    const float h = static_cast<float>(texture.GetHeight());
    const float u0 = source.x / w, v0 = source.y / h;
    const float u1 = (source.x + source.width) / w, v1 = (source.y + source.height) / h;
    const int base = static_cast<int>(_vertices.size());
    _vertices.push_back({{corners[0].x, corners[0].y}, c, {u0, v0}});
    _vertices.push_back({{corners[1].x, corners[1].y}, c, {u1, v0}});
    _vertices.push_back({{corners[2].x, corners[2].y}, c, {u1, v1}});
    _vertices.push_back({{corners[3].x, corners[3].y}, c, {u0, v1}});
    for (int i : {0, 1, 2, 0, 2, 3})
        _indices.push_back(base + i);
    ++_quads;
}

void RenderContext::Flush() {
    if (_vertices.empty())
        return;
    SDL_SetTextureColorMod(_batchTexture, 255, 255, 255);
    SDL_SetTextureAlphaMod(_batchTexture, 255);
    SDL_SetTextureBlendMode(_batchTexture, SDL_BlendModeOf(_batchBlend));
    SDL_RenderGeometry(_renderer, _batchTexture, _vertices.data(),
                       static_cast<int>(_vertices.size()), _indices.data(),
                       static_cast<int>(_indices.size()));
    _vertices.clear();
    _indices.clear();
    ++_batches;
}

void RenderContext::ClearBatches() {
    Flush();
    _vertices.shrink_to_fit();
    _indices.shrink_to_fit();
    _batchTexture = nullptr;
}

}  // namespace engine
