#include "engine/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "engine/Log.h"

namespace engine {

std::set<Texture*>& Texture::Live() {
    // Never destroyed: textures held by other statics outlive any ordinary static set.
    static auto* live = new std::set<Texture*>;
    return *live;
}

namespace {
SDL_Surface* AsRgba(SDL_Surface* surface) {
    if (!surface || surface->format->format == SDL_PIXELFORMAT_RGBA32)
        return surface;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!converted)
        return surface;
    SDL_FreeSurface(surface);
    return converted;
}
}  // namespace

Texture::Texture(SDL_Surface* surface, std::filesystem::path file)
    : _surface(AsRgba(surface)),
      _file(std::move(file)),
      _width(_surface ? _surface->w : 0),
      _height(_surface ? _surface->h : 0) {
    Live().insert(this);
}

bool Texture::IsOpaque(const Rect& area) const {
    if (!_surface || _surface->format->format != SDL_PIXELFORMAT_RGBA32)
        return false;
    int x0 = std::max(0, static_cast<int>(area.x)), y0 = std::max(0, static_cast<int>(area.y));
    int x1 = std::min(_width, static_cast<int>(std::ceil(area.x + area.width)));
    int y1 = std::min(_height, static_cast<int>(std::ceil(area.y + area.height)));
    if (x1 <= x0 || y1 <= y0)
        return false;
    SDL_LockSurface(_surface);
    bool opaque = true;
    for (int y = y0; y < y1 && opaque; ++y) {
        const Uint8* row = static_cast<const Uint8*>(_surface->pixels) + y * _surface->pitch;
        for (int x = x0; x < x1; ++x) {
            if (row[x * 4 + 3] != 255) {
                opaque = false;
                break;
            }
        }
    }
    SDL_UnlockSurface(_surface);
    return opaque;
}

void Texture::ForgetRenderer(SDL_Renderer* renderer) {
    for (Texture* texture : Live()) {
        if (texture->_renderer == renderer) {
            texture->_texture = nullptr;
            texture->_renderer = nullptr;
        }
    }
}

Texture::~Texture() {
    Live().erase(this);
    if (_texture)
        SDL_DestroyTexture(_texture);
    if (_surface)
        SDL_FreeSurface(_surface);
}

std::shared_ptr<Texture> Texture::FromFile(const std::filesystem::path& file) {
    SDL_Surface* surface = IMG_Load(file.string().c_str());
    if (!surface) {
        Log::Error("Cannot read picture " + file.string() + ": " + IMG_GetError());
        return nullptr;
    }
    return std::make_shared<Texture>(surface, file);
}

std::shared_ptr<Texture> Texture::PlainWhite() {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface)
        return nullptr;
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 255, 255, 255, 255));
    auto texture = std::make_shared<Texture>(surface);
    texture->_plainWhite = true;
    return texture;
}

SDL_Texture* Texture::Get(SDL_Renderer* renderer) {
    if (_texture && _renderer == renderer)
        return _texture;
    if (_texture) {
        SDL_DestroyTexture(_texture);
        _texture = nullptr;
    }
    if (!_surface && !_file.empty()) {
        _surface = AsRgba(IMG_Load(_file.string().c_str()));
        if (!_surface)
            Log::Error("Cannot read picture " + _file.string() + ": " + IMG_GetError());
    }
    if (!_surface)
        return nullptr;
    _texture = SDL_CreateTextureFromSurface(renderer, _surface);
    _renderer = renderer;
    static uint64_t uploads = 0;
    _uploadId = ++uploads;
    if (!_texture) {
        Log::Error(std::string("Cannot upload picture: ") + SDL_GetError());
    } else if (!_file.empty()) {
        // The renderer keeps its own copy.
        SDL_FreeSurface(_surface);
        _surface = nullptr;
    }
    return _texture;
}

}  // namespace engine
