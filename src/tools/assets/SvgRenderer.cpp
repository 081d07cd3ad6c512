/*
 * Rasterises an SVG file into a straight-alpha image. RenderFile loads the document with librsvg
 * and owns its handle; the helper Render sizes a cairo surface from the document's own dimensions,
 * draws into it and copies the pixels out. Failures to load, size or draw become exceptions that
 * start with the path.
 */
#include "tools/assets/SvgRenderer.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cmath>
#include <memory>
#include <stdexcept>

namespace assets {

namespace {

RgbaImage Render(RsvgHandle* handle, double scale, const std::string& what) {
    gdouble width = 0, height = 0;
    // Without an intrinsic size in pixels there is nothing to multiply by the scale.
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height) || width <= 0 ||
        height <= 0) {
        throw std::runtime_error(what + ": the SVG needs a width and a height in pixels");
    }
    // Sizes round to whole pixels: 33 units at scale 1.5 make 49.5, so 50 pixels. The viewport
    // uses the rounded size, so the drawing is fitted to the surface.
    int pw = static_cast<int>(std::lround(width * scale));
    int ph = static_cast<int>(std::lround(height * scale));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw, ph);
    cairo_t* cr = cairo_create(surface);
    RsvgRectangle viewport{0, 0, static_cast<double>(pw), static_cast<double>(ph)};
    GError* error = nullptr;
    bool ok = rsvg_handle_render_document(handle, cr, &viewport, &error);
    cairo_destroy(cr);
    // The text is copied out because freeing the error frees its message too.
    std::string message = error ? error->message : "";
    if (error)
        g_error_free(error);
    if (!ok) {
        cairo_surface_destroy(surface);
        throw std::runtime_error(what + ": " + message);
    }
    cairo_surface_flush(surface);
    // The pixels are copied into the image, so the surface can be destroyed right after.
    RgbaImage image = RgbaImage::FromPremultipliedArgb(cairo_image_surface_get_data(surface), pw,
                                                       ph, cairo_image_surface_get_stride(surface));
    cairo_surface_destroy(surface);
    return image;
}

struct HandleDeleter {
    void operator()(RsvgHandle* h) const { g_object_unref(h); }
};

}  // namespace

RgbaImage SvgRenderer::RenderFile(const std::string& path, double scale) {
    GError* error = nullptr;
    std::unique_ptr<RsvgHandle, HandleDeleter> handle(
        rsvg_handle_new_from_file(path.c_str(), &error));
    if (!handle) {
        std::string message = error ? error->message : "unreadable";
        if (error)
            g_error_free(error);
        throw std::runtime_error(path + ": " + message);
    }
    return Render(handle.get(), scale, path);
}

}  // namespace assets
