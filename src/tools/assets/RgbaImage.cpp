/*
 * Holds the pixel work behind the image class: measuring the visible part of a picture, copying a
 * part with repeated borders, and moving pixels to and from cairo. LoadPng and SavePng go through
 * cairo surfaces and leave the channel arithmetic to the two premultiplied conversions, so
 * straight alpha stays in the class and premultiplied alpha stays in cairo's buffers. Failed PNG
 * reads and writes surface as exceptions carrying the path.
 */
#include "tools/assets/RgbaImage.h"

#include <cairo.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace assets {

// The cast comes first so that the byte count is computed in size_t rather than int. Zero bytes
// make a new picture fully transparent.
RgbaImage::RgbaImage(int width, int height)
    : _width(width), _height(height), _pixels(static_cast<size_t>(width) * height * 4, 0) {}

PixelRect RgbaImage::OpaqueBounds() const {
    // The bounds start inverted, so the first visible pixel replaces all four, and maxX is still
    // -1 afterwards only if no pixel had any alpha.
    int minX = _width, minY = _height, maxX = -1, maxY = -1;
    for (int y = 0; y < _height; ++y) {
        for (int x = 0; x < _width; ++x) {
            if (Pixel(x, y)[3] != 0) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
    }
    if (maxX < 0)
        return {0, 0, 1, 1};
    // The maxima are inclusive, hence the + 1: visible columns 3 to 5 give a width of 3.
    return {minX, minY, maxX - minX + 1, maxY - minY + 1};
}

// Pixels overwrite the target, alpha included; nothing is blended. Target positions outside this
// picture are skipped, so a border may hang over its edge.
void RgbaImage::Blit(const RgbaImage& from, const PixelRect& source, int x, int y, int extrude) {
    for (int dy = -extrude; dy < source.h + extrude; ++dy) {
        int ty = y + dy;
        if (ty < 0 || ty >= _height)
            continue;
        // Clamping maps rows of the border onto the nearest source row: with h = 4 and extrude =
        // 2, dy runs from -2 to 5 and reads rows 0 0 0 1 2 3 3 3.
        int sy = source.y + std::clamp(dy, 0, source.h - 1);
        for (int dx = -extrude; dx < source.w + extrude; ++dx) {
            int tx = x + dx;
            if (tx < 0 || tx >= _width)
                continue;
            int sx = source.x + std::clamp(dx, 0, source.w - 1);
            if (sx < 0 || sy < 0 || sx >= from.Width() || sy >= from.Height())
                continue;
            std::memcpy(Pixel(tx, ty), from.Pixel(sx, sy), 4);
        }
    }
}

RgbaImage RgbaImage::FromPremultipliedArgb(const uint8_t* data, int width, int height, int stride) {
    RgbaImage image(width, height);
    for (int y = 0; y < height; ++y) {
        // Rows are found through the stride, in bytes, because cairo may pad them beyond width *
        // 4.
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            uint32_t argb = row[x];
            uint8_t a = argb >> 24;
            uint8_t* p = image.Pixel(x, y);
            p[3] = a;
            // Colour cannot be recovered at zero alpha, and the division below needs a nonzero
            // one.
            if (a == 0) {
                p[0] = p[1] = p[2] = 0;
                continue;
            }
            for (int c = 0; c < 3; ++c) {
                // The shifts are 16, 8 and 0, which picks red, green and blue in the order the
                // bytes are stored here.
                uint32_t premultiplied = (argb >> (16 - 8 * c)) & 0xFF;
                // Adding a / 2 rounds to nearest: premultiplied 64 at alpha 128 gives (16320 + 64)
                // / 128 = 128. The cap covers input whose colour exceeds its alpha.
                p[c] = static_cast<uint8_t>(
                    std::min<uint32_t>(255, (premultiplied * 255 + a / 2) / a));
            }
        }
    }
    return image;
}

void RgbaImage::ToPremultipliedArgb(uint8_t* data, int stride) const {
    for (int y = 0; y < _height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < _width; ++x) {
            const uint8_t* p = Pixel(x, y);
            uint32_t a = p[3];
            // Rounded division by 255: colour 128 at alpha 128 gives (16384 + 127) / 255 = 64. At
            // low alpha several colours share one result, so a round trip can change them
            // slightly.
            auto mul = [a](uint32_t c) { return (c * a + 127) / 255; };
            row[x] = (a << 24) | (mul(p[0]) << 16) | (mul(p[1]) << 8) | mul(p[2]);
        }
    }
}

namespace {
struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
}  // namespace

RgbaImage RgbaImage::LoadPng(const std::string& path) {
    SurfacePtr surface(cairo_image_surface_create_from_png(path.c_str()));
    // Cairo reports a failed load through the surface's status, not through a null pointer.
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error("cannot read PNG " + path);
    }
    // A PNG may load in another cairo format, so it is repainted into ARGB32, the one layout the
    // conversion understands.
    SurfacePtr argb(cairo_image_surface_create(CAIRO_FORMAT_ARGB32,
                                               cairo_image_surface_get_width(surface.get()),
                                               cairo_image_surface_get_height(surface.get())));
    cairo_t* cr = cairo_create(argb.get());
    cairo_set_source_surface(cr, surface.get(), 0, 0);
    // SOURCE replaces the target's pixels, alpha included, instead of compositing over them.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(argb.get());
    return FromPremultipliedArgb(
        cairo_image_surface_get_data(argb.get()), cairo_image_surface_get_width(argb.get()),
        cairo_image_surface_get_height(argb.get()), cairo_image_surface_get_stride(argb.get()));
}

void RgbaImage::SavePng(const std::string& path) const {
    SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, _width, _height));
    cairo_surface_flush(surface.get());
    ToPremultipliedArgb(cairo_image_surface_get_data(surface.get()),
                        cairo_image_surface_get_stride(surface.get()));
    // Tells cairo that the pixels were changed behind its back, before it reads them for the file.
    cairo_surface_mark_dirty(surface.get());
    if (cairo_surface_write_to_png(surface.get(), path.c_str()) != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error("cannot write PNG " + path);
    }
}

}  // namespace assets
