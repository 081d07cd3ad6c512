#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "engine/Geometry.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace engine {

// A picture in memory. It is uploaded to the renderer the first time it is drawn, so pictures
// can be loaded before (and without) any renderer. A picture read from a file lets go of its
// decoded pixels once the renderer has them, and reads the file again should another renderer
// ask for it.
class Texture {
public:
    // Takes ownership of the surface (kept as RGBA bytes). With a file, the pixels are dropped
    // after the upload and read again from there when needed; pixelsHold, whoever counts the
    // memory of the pixels, is let go with them.
    explicit Texture(SDL_Surface* surface, std::filesystem::path file = {},
                     std::shared_ptr<const void> pixelsHold = {});
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // A PNG file; none (logged) when it cannot be read.
    static std::shared_ptr<Texture> FromFile(const std::filesystem::path& file);
    // A small opaque white picture.
    static std::shared_ptr<Texture> PlainWhite();

    // True when every pixel of the area (pixels, top-left origin) is fully opaque.
    bool IsOpaque(const Rect& area) const { return IsOpaque(_surface, area); }
    // The same of RGBA32 pixels not yet made a texture (any thread may ask).
    static bool IsOpaque(const SDL_Surface* pixels, const Rect& area);
    // The pixels of a PNG file as RGBA32, or none with the reason in error. Touches nothing
    // shared, so worker threads may decode while the main thread draws. Once stop is set, a
    // decode under way gives up at its next read of the file.
    static SDL_Surface* DecodeFile(const std::filesystem::path& file, std::string& error,
                                   const std::atomic<bool>* stop = nullptr);
    // The bytes of a PNG file's pixels once decoded (RGBA32), read from its header; 0 when the
    // file is not a PNG.
    static size_t DecodedBytes(const std::filesystem::path& file);

    // The decoded pixels (RGBA32); none once they were dropped after the upload.
    const SDL_Surface* GetPixels() const { return _surface; }

    // Every pixel is opaque white, so a quad of it is a plain-colour rectangle.
    bool IsPlainWhite() const { return _plainWhite; }

    int GetWidth() const { return _width; }
    int GetHeight() const { return _height; }
    // The renderer's copy; none when the upload failed.
    SDL_Texture* Get(SDL_Renderer* renderer);
    // Changes with every upload, so that copies made from one upload are never taken for
    // another's (an SDL texture's address can come back after it was destroyed).
    uint64_t GetUploadId() const { return _uploadId; }
    // Forgets every upload to a renderer about to be destroyed (it destroys them itself).
    static void ForgetRenderer(SDL_Renderer* renderer);

private:
    static std::set<Texture*>& Live();
    static SDL_Texture* Upload(SDL_Renderer* renderer, SDL_Surface* surface);

    SDL_Surface* _surface;
    std::filesystem::path _file;
    std::shared_ptr<const void> _pixelsHold;
    SDL_Texture* _texture = nullptr;
    SDL_Renderer* _renderer = nullptr;
    int _width;
    int _height;
    bool _plainWhite = false;
    uint64_t _uploadId = 0;
};

}  // namespace engine
