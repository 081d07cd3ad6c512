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

RenderContext::RenderContext(SDL_Renderer* renderer, SDL_Surface* target) : _renderer(renderer) {
    SDL_RendererInfo info{};
    // Only the software renderer gains by copying; the others batch geometry well.
    _copyRectangles =
        SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    if (_copyRectangles && SoftwareCanvas::Supports(target)) {
        _target = target;
        _canvas.emplace(target);
    }
}

SoftwareCanvas& RenderContext::Canvas() {
    if (_rendererBusy) {
        SDL_RenderFlush(_renderer);
        _rendererBusy = false;
    }
    return *_canvas;
}

RenderContext::~RenderContext() {
    DropScaledCopies(true);
    Texture::ForgetRenderer(_renderer);
}

size_t RenderContext::ScaledKeyHash::operator()(const ScaledKey& key) const {
    size_t hash = std::hash<uint64_t>()(key.upload);
    for (int part : {key.x, key.y, key.w, key.h, key.width, key.height,
                     (key.r << 16) | (key.g << 8) | key.b}) {
        hash = hash * 1000003u ^ static_cast<size_t>(part);
    }
    return hash;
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
    // A drawn frame begins: copies the last frame did not use are of no more use.
    ++_frame;
    DropScaledCopies(false);
    const SDL_Color c{ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
    if (_canvas && SDL_GetRenderTarget(_renderer) == nullptr) {
        Canvas().Fill({0, 0, _target->w, _target->h}, c, SDL_BLENDMODE_NONE);
        return;
    }
    SDL_SetRenderDrawColor(_renderer, c.r, c.g, c.b, c.a);
    SDL_RenderClear(_renderer);
    _rendererBusy = true;
}

bool RenderContext::UprightRectangle(const Vec2 corners[4], SDL_Rect& rectangle) const {
    const Vec2 across = corners[1] - corners[0];
    const Vec2 down = corners[3] - corners[0];
    rectangle = {0, 0, 0, 0};
    if (across.Length() <= 0 || down.Length() <= 0)
        return true;
    // Turned or mirrored quads are left to the triangles.
    if (std::abs(across.y) > 1e-3f || std::abs(down.x) > 1e-3f || across.x < 0 || down.y < 0) {
        return false;
    }
    // Edges snap to whole pixels one by one, so that neighbouring quads (the cells of a
    // nine-slice sprite, the glyphs of a word) meet without a gap or an overlap.
    const float left = std::round(corners[0].x), top = std::round(corners[0].y);
    const float right = std::round(corners[2].x), bottom = std::round(corners[2].y);
    if (right <= left || bottom <= top)
        return true;
    rectangle = {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                 static_cast<int>(bottom - top)};
    return true;
}

void RenderContext::FillRectangle(const SDL_Rect& rectangle, const SDL_Color& color,
                                  BlendMode blend) {
    // An opaque fill needs no blending, which the software renderer does slowly.
    const SDL_BlendMode mode =
        color.a == 255 && blend == BlendMode::Normal ? SDL_BLENDMODE_NONE : SDL_BlendModeOf(blend);
    if (_canvas) {
        Canvas().Fill(rectangle, color, mode);
        return;
    }
    SDL_SetRenderDrawBlendMode(_renderer, mode);
    SDL_SetRenderDrawColor(_renderer, color.r, color.g, color.b, color.a);
    SDL_RenderFillRect(_renderer, &rectangle);
    _rendererBusy = true;
}

void RenderContext::DropScaledCopies(bool all) {
    for (auto it = _scaled.begin(); it != _scaled.end();) {
        if (all || it->second.lastFrame + 1 < _frame) {
            if (it->second.Exists())
                _scaledPixels -= static_cast<size_t>(it->first.width) * it->first.height;
            if (it->second.texture)
                SDL_DestroyTexture(it->second.texture);
            if (it->second.pixels)
                SDL_FreeSurface(it->second.pixels);
            it = _scaled.erase(it);
        } else {
            ++it;
        }
    }
}

const RenderContext::ScaledCopy* RenderContext::ScaledCopyOf(Texture& texture,
                                                             SDL_Texture* sdlTexture,
                                                             const SDL_Rect& source,
                                                             const SDL_Rect& destination,
                                                             const SDL_Color& color) {
    const ScaledKey key{texture.GetUploadId(), source.x,      source.y, source.w, source.h,
                        destination.w,         destination.h, color.r,  color.g,  color.b};
    auto [it, added] = _scaled.try_emplace(key);
    ScaledCopy& copy = it->second;
    const bool seenLastFrame = !added && copy.lastFrame + 1 == _frame;
    copy.lastFrame = _frame;
    if (copy.Exists())
        return &copy;
    if (!seenLastFrame)
        return nullptr;
    if (_scaledPixelBudget == 0) {
        int width = 0, height = 0;
        SDL_GetRendererOutputSize(_renderer, &width, &height);
        // A few screens' worth: a page's pictures rarely cover more.
        _scaledPixelBudget = static_cast<size_t>(std::max(width * height, 1)) * 6;
    }
    const size_t pixels = static_cast<size_t>(destination.w) * destination.h;
    if (_scaledPixels + pixels > _scaledPixelBudget)
        return nullptr;
    Uint32 format = SDL_PIXELFORMAT_RGBA32;
    SDL_QueryTexture(sdlTexture, &format, nullptr, nullptr, nullptr);
    SDL_Texture* scaled = SDL_CreateTexture(_renderer, format, SDL_TEXTUREACCESS_TARGET,
                                            destination.w, destination.h);
    if (!scaled)
        return nullptr;
    SDL_Texture* target = SDL_GetRenderTarget(_renderer);
    if (SDL_SetRenderTarget(_renderer, scaled) != 0) {
        SDL_DestroyTexture(scaled);
        return nullptr;
    }
    // The same scaling and tint the renderer would apply while drawing, without the blending:
    // drawn later at its own size, the copy gives the very pixels a scaled draw would.
    SDL_SetTextureColorMod(sdlTexture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(sdlTexture, 255);
    SDL_SetTextureBlendMode(sdlTexture, SDL_BLENDMODE_NONE);
    const SDL_Rect whole{0, 0, destination.w, destination.h};
    SDL_RenderCopy(_renderer, sdlTexture, &source, &whole);
    if (_canvas) {
        copy.pixels = SDL_CreateRGBSurfaceWithFormat(0, destination.w, destination.h, 32,
                                                     _target->format->format);
        if (copy.pixels && SDL_RenderReadPixels(_renderer, nullptr, _target->format->format,
                                                copy.pixels->pixels, copy.pixels->pitch) != 0) {
            SDL_FreeSurface(copy.pixels);
            copy.pixels = nullptr;
        }
        SDL_DestroyTexture(scaled);
    } else {
        copy.texture = scaled;
    }
    SDL_SetRenderTarget(_renderer, target);
    if (!copy.Exists())
        return nullptr;
    _scaledPixels += pixels;
    return &copy;
}

bool RenderContext::CopyRectangle(Texture& texture, SDL_Texture* sdlTexture, const Rect& source,
                                  const SDL_Rect& destination, const SDL_Color& color,
                                  SDL_BlendMode blend) {
    const SDL_Rect src{
        static_cast<int>(std::lround(source.x)), static_cast<int>(std::lround(source.y)),
        static_cast<int>(std::lround(source.width)), static_cast<int>(std::lround(source.height))};
    if (src.w <= 0 || src.h <= 0)
        return true;
    const bool scaled = src.w != destination.w || src.h != destination.h;
    const bool tinted = color.r != 255 || color.g != 255 || color.b != 255;
    const ScaledCopy* copy =
        scaled || tinted ? ScaledCopyOf(texture, sdlTexture, src, destination, color) : nullptr;
    if (copy && copy->pixels) {
        // The renderer draws a scaled picture reaching off the screen through a scaled copy
        // of its own, which it then copies with its approximating blender when there is
        // nothing to modulate; the canvas knows only the exact one.
        const bool offScreen = destination.x < 0 || destination.y < 0 ||
                               destination.x + destination.w > _target->w ||
                               destination.y + destination.h > _target->h;
        if (scaled && offScreen && !tinted && color.a == 255 && blend == SDL_BLENDMODE_BLEND) {
            Canvas();
            SDL_Rect at = destination;
            SDL_SetSurfaceBlendMode(copy->pixels, blend);
            SDL_BlitSurface(copy->pixels, nullptr, _target, &at);
        } else {
            Canvas().Copy(copy->pixels, destination.x, destination.y, color.a, blend);
        }
        return true;
    }
    // SDL copies an unscaled picture with nothing to modulate through its approximating
    // blender, a scaled one reaching off the screen too (see above): those stay SDL's.
    const bool plainCopy = !tinted && color.a == 255 && blend == SDL_BLENDMODE_BLEND;
    if (_canvas && !copy && !plainCopy) {
        Uint32 format = 0;
        SDL_QueryTexture(sdlTexture, &format, nullptr, nullptr, nullptr);
        void* pixels = nullptr;
        int pitch = 0;
        SoftwareCanvas& canvas = Canvas();
        // The software renderer lends a streaming texture's own pixels.
        if (format == _target->format->format &&
            SDL_LockTexture(sdlTexture, nullptr, &pixels, &pitch) == 0) {
            canvas.CopyScaled(static_cast<const Uint8*>(pixels), pitch, src, destination, color,
                              blend);
            SDL_UnlockTexture(sdlTexture);
            return true;
        }
    }
    _rendererBusy = true;
    if (copy) {
        SDL_SetTextureColorMod(copy->texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(copy->texture, color.a);
        SDL_SetTextureBlendMode(copy->texture, blend);
        SDL_RenderCopy(_renderer, copy->texture, nullptr, &destination);
        return true;
    }
    SDL_SetTextureColorMod(sdlTexture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(sdlTexture, color.a);
    SDL_SetTextureBlendMode(sdlTexture, blend);
    SDL_RenderCopy(_renderer, sdlTexture, &src, &destination);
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
        SDL_Rect rectangle;
        if (UprightRectangle(corners, rectangle)) {
            Flush();
            ++_quads;
            if (rectangle.w <= 0)
                return;
            ++_batches;
            if (texture.IsPlainWhite()) {
                FillRectangle(rectangle, c, blend);
                return;
            }
            // An opaque picture drawn opaque needs no blending, which the software renderer
            // does slowly.
            const SDL_BlendMode mode = opaqueSource && c.a == 255 && blend == BlendMode::Normal
                                           ? SDL_BLENDMODE_NONE
                                           : SDL_BlendModeOf(blend);
            CopyRectangle(texture, sdlTexture, source, rectangle, c, mode);
            return;
        }
    }
    // A window's renderer draws a plain colour without sampling a texture, an opaque one without
    // blending: the pixels are the same, and a software GL draws them several times faster.
    const bool plain = texture.IsPlainWhite() && !_copyRectangles;
    const SDL_BlendMode mode = plain && c.a == 255 && blend == BlendMode::Normal
                                   ? SDL_BLENDMODE_NONE
                                   : SDL_BlendModeOf(blend);
    Batch& batch = BatchFor(plain ? nullptr : sdlTexture, mode, corners);
    const float w = static_cast<float>(texture.GetWidth());
    const float h = static_cast<float>(texture.GetHeight());
    const float u0 = source.x / w, v0 = source.y / h;
    const float u1 = (source.x + source.width) / w, v1 = (source.y + source.height) / h;
    const int pieces = _copyRectangles ? TrianglePieces(corners, source) : 1;
    // Corners are affine in the quad, so the pieces' corners and texture points interpolate.
    auto at = [&](int i, int j) {
        const float s = static_cast<float>(i) / pieces, t = static_cast<float>(j) / pieces;
        const Vec2 top = corners[0] + (corners[1] - corners[0]) * s;
        const Vec2 position = top + (corners[3] - corners[0]) * t;
        return SDL_Vertex{{position.x, position.y}, c, {u0 + (u1 - u0) * s, v0 + (v1 - v0) * t}};
    };
    for (int j = 0; j < pieces; ++j) {
        for (int i = 0; i < pieces; ++i) {
            const int base = static_cast<int>(batch.vertices.size());
            batch.vertices.push_back(at(i, j));
            batch.vertices.push_back(at(i + 1, j));
            batch.vertices.push_back(at(i + 1, j + 1));
            batch.vertices.push_back(at(i, j + 1));
            for (int k : {0, 1, 2, 0, 2, 3})
                batch.indices.push_back(base + k);
        }
    }
    ++_quads;
}

RenderContext::Batch& RenderContext::BatchFor(SDL_Texture* texture, SDL_BlendMode blend,
                                              const Vec2 corners[4]) {
    float left = corners[0].x, right = left, top = corners[0].y, bottom = top;
    for (int i = 1; i < 4; ++i) {
        left = std::min(left, corners[i].x), right = std::max(right, corners[i].x);
        top = std::min(top, corners[i].y), bottom = std::max(bottom, corners[i].y);
    }
    // A pixel of margin: a triangle's edge pixels round either way.
    const SDL_FRect bounds{left - 1, top - 1, right - left + 2, bottom - top + 2};
    // The quad may join an earlier batch of its texture when nothing drawn since covers it:
    // drawn sooner, it still lies under everything it lay under.
    for (size_t i = _pending; i-- > 0;) {
        Batch& batch = _open[i];
        if (batch.texture == texture && batch.blend == blend) {
            SDL_UnionFRect(&batch.bounds, &bounds, &batch.bounds);
            return batch;
        }
        if (SDL_HasIntersectionF(&batch.bounds, &bounds))
            break;
    }
    if (_pending == MAX_OPEN_BATCHES)
        Flush();
    if (_pending == _open.size())
        _open.emplace_back();
    Batch& batch = _open[_pending++];
    batch.texture = texture;
    batch.blend = blend;
    batch.bounds = bounds;
    return batch;
}

int RenderContext::TrianglePieces(const Vec2 corners[4], const Rect& source) {
    // SDL 2's software triangles keep (texture coordinate x twice the triangle's area in
    // half pixels) in a 32-bit int: past 2^31 it wraps, and the triangle reads outside its
    // texture. A large turned quad far into a large atlas gets there; its pieces do not.
    const Vec2 across = corners[1] - corners[0], down = corners[3] - corners[0];
    const double area =
        std::abs(static_cast<double>(across.x) * down.y - static_cast<double>(across.y) * down.x);
    const double farthest = std::max(source.x + source.width, source.y + source.height);
    const double product = 4.0 * area * farthest;
    constexpr double LIMIT = 1u << 30;  // with room for rounding
    if (product < LIMIT)
        return 1;
    return static_cast<int>(std::ceil(std::sqrt(product / LIMIT)));
}

void RenderContext::FillScreen(const Color& color) {
    if (color.a <= 0.0f)
        return;
    if (_signing) {
        const char mark = 'S';
        Sign(&mark, 1);
        Sign(&color, sizeof color);
        return;
    }
    Flush();
    int width = 0, height = 0;
    if (SDL_GetRendererOutputSize(_renderer, &width, &height) != 0)
        return;
    const SDL_Color c{ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
    FillRectangle({0, 0, width, height}, c, BlendMode::Normal);
    ++_quads;
    ++_batches;
}

void RenderContext::Flush() {
    for (size_t i = 0; i < _pending; ++i) {
        Batch& batch = _open[i];
        if (batch.texture) {
            SDL_SetTextureColorMod(batch.texture, 255, 255, 255);
            SDL_SetTextureAlphaMod(batch.texture, 255);
            SDL_SetTextureBlendMode(batch.texture, batch.blend);
        } else {
            SDL_SetRenderDrawBlendMode(_renderer, batch.blend);
        }
        _rendererBusy = true;
        SDL_RenderGeometry(_renderer, batch.texture, batch.vertices.data(),
                           static_cast<int>(batch.vertices.size()), batch.indices.data(),
                           static_cast<int>(batch.indices.size()));
        batch.vertices.clear();
        batch.indices.clear();
        ++_batches;
    }
    _pending = 0;
}

void RenderContext::ClearBatches() {
    Flush();
    _open.clear();
    _open.shrink_to_fit();
    DropScaledCopies(true);
}

}  // namespace engine
