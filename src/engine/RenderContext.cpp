#include "engine/RenderContext.h"

#include <algorithm>

#include "engine/Texture.h"

namespace engine {

namespace {
Uint8 ToByte(float value) {
    return static_cast<Uint8>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}
}  // namespace

RenderContext::RenderContext(SDL_Renderer* renderer) : _renderer(renderer) {}

RenderContext::~RenderContext() {
    Texture::ForgetRenderer(_renderer);
}

void RenderContext::Clear(const Color& color) {
    Flush();
    SDL_SetRenderDrawColor(_renderer, ToByte(color.r), ToByte(color.g), ToByte(color.b),
                           ToByte(color.a));
    SDL_RenderClear(_renderer);
}

void RenderContext::DrawQuad(Texture& texture, const Rect& source, const Vec2 corners[4],
                             const Color& color, BlendMode blend) {
    if (color.a <= 0.0f)
        return;
    SDL_Texture* sdlTexture = texture.Get(_renderer);
    if (!sdlTexture)
        return;
    if (sdlTexture != _batchTexture || blend != _batchBlend) {
        Flush();
        _batchTexture = sdlTexture;
        _batchBlend = blend;
    }
    const float w = static_cast<float>(texture.GetWidth());
    const float h = static_cast<float>(texture.GetHeight());
    const float u0 = source.x / w, v0 = source.y / h;
    const float u1 = (source.x + source.width) / w, v1 = (source.y + source.height) / h;
    const SDL_Color c{ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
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
    SDL_SetTextureBlendMode(_batchTexture, _batchBlend == BlendMode::Additive
                                               ? SDL_BLENDMODE_ADD
                                               : SDL_BLENDMODE_BLEND);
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
