/*
 * Decodes picture files to RGBA32 surfaces and turns those into renderer textures when Get is
 * first called. With a file, the surface is freed after a successful upload and decoded again if
 * another renderer asks; without one it stays for the texture's whole life. The constructor and
 * destructor keep a static set of live textures, which ForgetRenderer walks to clear stale
 * pointers. That set and the upload counter have no lock, whereas DecodeFile and DecodedBytes
 * touch neither.
 */
#include "engine/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

#include "engine/Log.h"

namespace engine {

// Holds raw pointers, so being listed keeps no texture alive; the destructor has to take its own
// entry out.
std::set<Texture*>& Texture::Live() {
    // Never destroyed: textures held by other statics outlive any ordinary static set.
    static auto* live = new std::set<Texture*>;
    return *live;
}

namespace {

// The wrapper built by StoppableReads keeps the real file in data1 and the address of the stop
// flag in data2.
SDL_RWops* FileOf(SDL_RWops* reads) {
    return static_cast<SDL_RWops*>(reads->hidden.unknown.data1);
}

// Reads of a file that fail once stop is set: the image library then gives up the decode.
SDL_RWops* StoppableReads(SDL_RWops* file, const std::atomic<bool>& stop) {
    // Without memory for the wrapper the plain file is used: the decode still works but no longer
    // reacts to stop.
    SDL_RWops* reads = SDL_AllocRW();
    if (!reads)
        return file;
    reads->type = SDL_RWOPS_UNKNOWN;
    reads->hidden.unknown.data1 = file;
    // Only the flag's address is kept, so the flag must outlive the decode. The read callback
    // casts it back to const.
    reads->hidden.unknown.data2 = const_cast<std::atomic<bool>*>(&stop);
    reads->size = [](SDL_RWops* ops) -> Sint64 { return SDL_RWsize(FileOf(ops)); };
    reads->seek = [](SDL_RWops* ops, Sint64 offset, int whence) -> Sint64 {
        return SDL_RWseek(FileOf(ops), offset, whence);
    };
    reads->read = [](SDL_RWops* ops, void* buffer, size_t size, size_t count) -> size_t {
        if (*static_cast<const std::atomic<bool>*>(ops->hidden.unknown.data2)) {
            SDL_SetError("stopped");
            return 0;
        }
        return SDL_RWread(FileOf(ops), buffer, size, count);
    };
    reads->write = [](SDL_RWops*, const void*, size_t, size_t) -> size_t { return 0; };
    // Closes the real file and frees the wrapper, so the one close made by the image library
    // releases both.
    reads->close = [](SDL_RWops* ops) -> int {
        const int closed = SDL_RWclose(FileOf(ops));
        SDL_FreeRW(ops);
        return closed;
    };
    return reads;
}

// Takes over the surface: it returns either the same one or a converted copy after freeing the
// original. If the conversion fails, the original comes back in its own format, for which IsOpaque
// answers false.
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

// The size is copied out of the surface here, so it stays known after the pixels are dropped. A
// null surface gives 0 by 0.
Texture::Texture(SDL_Surface* surface, std::filesystem::path file,
                 std::shared_ptr<const void> pixelsHold)
    : _surface(AsRgba(surface)),
      _file(std::move(file)),
      _pixelsHold(std::move(pixelsHold)),
      _width(_surface ? _surface->w : 0),
      _height(_surface ? _surface->h : 0) {
    Live().insert(this);
}

bool Texture::IsOpaque(const SDL_Surface* pixels, const Rect& area) {
    if (!pixels || pixels->format->format != SDL_PIXELFORMAT_RGBA32)
        return false;
    // Fractional edges are widened to whole pixels and clipped to the picture: x 1.5 with width 2
    // checks columns 1 to 3. An area with nothing left after clipping counts as not opaque.
    int x0 = std::max(0, static_cast<int>(area.x)), y0 = std::max(0, static_cast<int>(area.y));
    int x1 = std::min(pixels->w, static_cast<int>(std::ceil(area.x + area.width)));
    int y1 = std::min(pixels->h, static_cast<int>(std::ceil(area.y + area.height)));
    if (x1 <= x0 || y1 <= y0)
        return false;
    // Pixels that must be locked to be read are taken as not opaque: the caller may be on any
    // thread, and locking changes the surface.
    if (SDL_MUSTLOCK(pixels))
        return false;
    bool opaque = true;
    for (int y = y0; y < y1 && opaque; ++y) {
        // Rows are pitch bytes apart, which can be more than 4 * w.
        const Uint8* row = static_cast<const Uint8*>(pixels->pixels) + y * pixels->pitch;
        for (int x = x0; x < x1; ++x) {
            // RGBA32 names the byte order in memory, so alpha is the fourth byte on either
            // endianness.
            if (row[x * 4 + 3] != 255) {
                opaque = false;
                break;
            }
        }
    }
    return opaque;
}

// Clearing the pointers keeps Get and the destructor from destroying a texture that went with its
// renderer. The next Get uploads again.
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

SDL_Surface* Texture::DecodeFile(const std::filesystem::path& file, std::string& error,
                                 const std::atomic<bool>* stop) {
    const std::string name = file.string();
    SDL_RWops* source = SDL_RWFromFile(name.c_str(), "rb");
    if (source && stop)
        source = StoppableReads(source, *stop);
    const std::string extension = file.extension().string();
    // The 1 makes the library close the source, on failure too. The extension is passed without
    // its dot, ".png" as "png".
    SDL_Surface* surface =
        source ? AsRgba(IMG_LoadTyped_RW(source, 1,
                                         extension.empty() ? nullptr : extension.c_str() + 1))
               : nullptr;
    // SDL keeps its error text per thread.
    if (!surface)
        error = "Cannot read picture " + name + ": " + (stop && *stop ? "stopped" : IMG_GetError());
    return surface;
}

size_t Texture::DecodedBytes(const std::filesystem::path& file) {
    // The signature, then the header chunk's length, type, width and height (big-endian).
    unsigned char header[24] = {};
    std::ifstream in(file, std::ios::binary);
    // A file shorter than 24 bytes fails the read and gives 0 as well.
    if (!in.read(reinterpret_cast<char*>(header), sizeof header) ||
        std::memcmp(header, "\x89PNG\r\n\x1a\n", 8) != 0 ||
        std::memcmp(header + 12, "IHDR", 4) != 0)
        return 0;
    // Each byte is widened before the shift, since a byte of 128 or more shifted by 24 would not
    // fit an int. Bytes 0, 0, 1, 0 give 256.
    const auto number = [&](int at) {
        return size_t{header[at]} << 24 | size_t{header[at + 1]} << 16 |
               size_t{header[at + 2]} << 8 | size_t{header[at + 3]};
    };
    // Width is at byte 16 and height at byte 20; 100 by 50 pixels give 20000 bytes.
    return number(16) * number(20) * 4;
}

std::shared_ptr<Texture> Texture::FromFile(const std::filesystem::path& file) {
    std::string error;
    SDL_Surface* surface = DecodeFile(file, error);
    if (!surface) {
        Log::Error(error);
        return nullptr;
    }
    return std::make_shared<Texture>(surface, file);
}

std::shared_ptr<Texture> Texture::PlainWhite() {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface)
        return nullptr;
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 255, 255, 255, 255));
    // Made without a file, so Get keeps the pixels and can upload them to another renderer.
    auto texture = std::make_shared<Texture>(surface);
    texture->_plainWhite = true;
    return texture;
}

SDL_Texture* Texture::Upload(SDL_Renderer* renderer, SDL_Surface* surface) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0) {
        // The software renderer keeps a streaming texture's pixels where they can be read
        // (locked) at no cost, for drawing it scaled without the renderer.
        SDL_Texture* texture = SDL_CreateTexture(
            renderer, surface->format->format, SDL_TEXTUREACCESS_STREAMING, surface->w, surface->h);
        if (texture && SDL_UpdateTexture(texture, nullptr, surface->pixels, surface->pitch) == 0) {
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
            return texture;
        }
        if (texture)
            SDL_DestroyTexture(texture);
    }
    return SDL_CreateTextureFromSurface(renderer, surface);
}

SDL_Texture* Texture::Get(SDL_Renderer* renderer) {
    if (_texture && _renderer == renderer)
        return _texture;
    // Destroying this needs its old renderer to be still there, hence ForgetRenderer before a
    // renderer goes.
    if (_texture) {
        SDL_DestroyTexture(_texture);
        _texture = nullptr;
    }
    if (!_surface && !_file.empty()) {
        std::string error;
        _surface = DecodeFile(_file, error);
        if (!_surface)
            Log::Error(error);
    }
    if (!_surface)
        return nullptr;
    _texture = Upload(renderer, _surface);
    _renderer = renderer;
    static uint64_t uploads = 0;
    // Ids start at 1, so 0 means that no upload was tried yet.
    _uploadId = ++uploads;
    if (!_texture) {
        Log::Error(std::string("Cannot upload picture: ") + SDL_GetError());
    } else if (!_file.empty()) {
        // The renderer keeps its own copy.
        SDL_FreeSurface(_surface);
        // From here on IsOpaque answers false for this texture. After a failed upload the surface
        // is kept, and the next Get retries without decoding.
        _surface = nullptr;
        _pixelsHold.reset();
    }
    return _texture;
}

}  // namespace engine
