#pragma once

#include <filesystem>
#include <memory>
#include <set>

#include "engine/Geometry.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace engine {

// A picture in memory. It is uploaded to the renderer the first time it is drawn, so pictures
// can be loaded before (and without) any renderer.
class Texture {
public:
    // Takes ownership of the surface (kept as RGBA bytes).
    explicit Texture(SDL_Surface* surface);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // A PNG file; none (logged) when it cannot be read.
    static std::shared_ptr<Texture> FromFile(const std::filesystem::path& file);
    // A small opaque white picture.
    static std::shared_ptr<Texture> PlainWhite();

    // True when every pixel of the area (pixels, top-left origin) is fully opaque.
    bool IsOpaque(const Rect& area) const;

    int GetWidth() const { return _width; }
    int GetHeight() const { return _height; }
    // The renderer's copy; none when the upload failed.
    SDL_Texture* Get(SDL_Renderer* renderer);
    // Forgets every upload to a renderer about to be destroyed (it destroys them itself).
    static void ForgetRenderer(SDL_Renderer* renderer);

private:
    static std::set<Texture*>& Live();

    SDL_Surface* _surface;
    SDL_Texture* _texture = nullptr;
    SDL_Renderer* _renderer = nullptr;
    int _width;
    int _height;
};

}  // namespace engine
