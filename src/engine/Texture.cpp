#include "engine/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/Log.h"

namespace engine {

std::set<Texture*>& Texture::Live() {
    // Never destroyed: textures held by other statics outlive any ordinary static set.
    static auto* live = new std::set<Texture*>;
    return *live;
}

Texture::Texture(SDL_Surface* surface)
    : _surface(surface), _width(surface ? surface->w : 0), _height(surface ? surface->h : 0) {
    Live().insert(this);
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
    return std::make_shared<Texture>(surface);
}

std::shared_ptr<Texture> Texture::PlainWhite() {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface)
        return nullptr;
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 255, 255, 255, 255));
    return std::make_shared<Texture>(surface);
}

SDL_Texture* Texture::Get(SDL_Renderer* renderer) {
    if (_texture && _renderer == renderer)
        return _texture;
    if (_texture) {
        SDL_DestroyTexture(_texture);
        _texture = nullptr;
    }
    if (!_surface)
        return nullptr;
    _texture = SDL_CreateTextureFromSurface(renderer, _surface);
    _renderer = renderer;
    if (!_texture)
        Log::Error(std::string("Cannot upload picture: ") + SDL_GetError());
    return _texture;
}

}  // namespace engine
