#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assets {

// A pixel rectangle, top-left origin.
struct PixelRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

// An 8-bit RGBA picture with straight (not premultiplied) alpha, rows top to bottom.
class RgbaImage {
public:
    RgbaImage() = default;
    RgbaImage(int width, int height);

    int Width() const { return _width; }
    int Height() const { return _height; }
    uint8_t* Pixel(int x, int y) { return &_pixels[(static_cast<size_t>(y) * _width + x) * 4]; }
    const uint8_t* Pixel(int x, int y) const {
        return &_pixels[(static_cast<size_t>(y) * _width + x) * 4];
    }

    // The smallest rectangle holding every pixel with some opacity; a 1 x 1 rectangle at the
    // origin for a picture that is fully transparent, so that every element keeps a frame.
    PixelRect OpaqueBounds() const;

    // Copies `source` (a part of `from`) to (x, y) and repeats its outer pixels `extrude`
    // times around it, so that filtering at the frame's edge never reads a neighbour.
    void Blit(const RgbaImage& from, const PixelRect& source, int x, int y, int extrude);

    // Reads or writes a PNG file; both throw std::runtime_error naming the file on failure.
    static RgbaImage LoadPng(const std::string& path);
    void SavePng(const std::string& path) const;

    // Conversions from and to cairo's premultiplied ARGB32 layout (one uint32 per pixel).
    static RgbaImage FromPremultipliedArgb(const uint8_t* data, int width, int height, int stride);
    void ToPremultipliedArgb(uint8_t* data, int stride) const;

private:
    int _width = 0;
    int _height = 0;
    std::vector<uint8_t> _pixels;
};

}  // namespace assets
