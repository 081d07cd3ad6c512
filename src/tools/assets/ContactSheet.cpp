/*
 * Renders a grid of an atlas's elements into one PNG with cairo. The JSON descriptor is read first
 * and leads to the texture beside it; glyph descriptors are reshaped into the same element form,
 * so a single loop draws both kinds. That loop rebuilds each untrimmed picture from its frame,
 * scales it into its cell and adds a label bar.
 */
#include "tools/assets/ContactSheet.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "tools/assets/RgbaImage.h"

namespace assets {

namespace {
// The cell's height splits into a 4 pixel margin, the 170 pixel picture area, another 4 pixels and
// the 22 pixel label bar.
constexpr int CELL = 200;
constexpr int PICTURE = 170;
constexpr int COLUMNS = 8;
}  // namespace

void ContactSheet::Draw(const std::string& atlasJsonPath, const std::string& outputPng) {
    std::ifstream in(atlasJsonPath);
    if (!in)
        throw std::runtime_error("cannot read " + atlasJsonPath);
    nlohmann::json atlas = nlohmann::json::parse(in);
    std::filesystem::path imagePath =
        std::filesystem::path(atlasJsonPath).parent_path() / atlas.at("image").get<std::string>();
    RgbaImage texture = RgbaImage::LoadPng(imagePath.string());
    // A bitmap font descriptor lists glyphs by code point: show each glyph's own frame.
    nlohmann::json elements = nlohmann::json::object();
    if (atlas.contains("glyphs")) {
        for (const auto& [code, glyph] : atlas["glyphs"].items()) {
            const auto& f = glyph["frame"];
            // A zero offset and a size equal to the frame's make the glyph fill its own box, with
            // no trimmed margin to restore.
            elements["U+" + code] = {{"frame", f}, {"offset", {0, 0}}, {"size", {f[2], f[3]}}};
        }
    } else {
        elements = atlas.at("elements");
    }

    int count = static_cast<int>(elements.size());
    // Rounds up, so 9 elements take (9 + 7) / 8 = 2 rows. An empty atlas still gets one row, which
    // keeps the sheet's height above zero.
    int rows = std::max(1, (count + COLUMNS - 1) / COLUMNS);
    cairo_surface_t* sheet =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, COLUMNS * CELL, rows * CELL);
    cairo_t* cr = cairo_create(sheet);
    for (int y = 0; y < rows * CELL; y += 10) {
        for (int x = 0; x < COLUMNS * CELL; x += 10) {
            // Adding x and y before dividing makes the shade alternate along both axes, in squares
            // of 10 pixels.
            double g = ((x + y) / 10) % 2 ? 0.55 : 0.65;
            cairo_set_source_rgb(cr, g, g, g);
            cairo_rectangle(cr, x, y, 10, 10);
            cairo_fill(cr);
        }
    }
    int i = 0;
    for (const auto& [name, e] : elements.items()) {
        int cx = (i % COLUMNS) * CELL, cy = (i / COLUMNS) * CELL;
        ++i;
        int fx = e["frame"][0], fy = e["frame"][1], fw = e["frame"][2], fh = e["frame"][3];
        int ox = e["offset"][0], oy = e["offset"][1], sw = e["size"][0], sh = e["size"][1];
        // Starts from the untrimmed size and puts the frame at its offset, so the margins cut off
        // by the atlas show again. The last argument asks for no extruded edge.
        RgbaImage element(sw, sh);
        element.Blit(texture, {fx, fy, fw, fh}, ox, oy, 0);
        cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, sw, sh);
        // Cairo requires a flush before its pixels are written directly and mark_dirty afterwards,
        // or it may draw from stale data.
        cairo_surface_flush(picture);
        element.ToPremultipliedArgb(cairo_image_surface_get_data(picture),
                                    cairo_image_surface_get_stride(picture));
        cairo_surface_mark_dirty(picture);
        // Shrinks but never enlarges. A 340 x 100 element gets s = 0.5 and becomes 170 x 50,
        // centred 15 pixels from the cell's left edge and 4 + 60 = 64 from its top.
        double s = std::min(1.0, double(PICTURE) / std::max(sw, sh));
        // Save and restore confine the translation and scale to this picture; the label below is
        // placed in sheet coordinates.
        cairo_save(cr);
        cairo_translate(cr, cx + (CELL - sw * s) / 2, cy + 4 + (PICTURE - sh * s) / 2);
        cairo_scale(cr, s, s);
        cairo_set_source_surface(cr, picture, 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_surface_destroy(picture);

        cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
        cairo_rectangle(cr, cx, cy + CELL - 22, CELL, 22);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr, 11);
        std::string label = name + " " + std::to_string(sw) + "x" + std::to_string(sh);
        cairo_move_to(cr, cx + 4, cy + CELL - 7);
        cairo_show_text(cr, label.c_str());
    }
    cairo_destroy(cr);
    // The status is kept and tested only after the surface is destroyed, so a failed write does
    // not leak it.
    cairo_status_t status = cairo_surface_write_to_png(sheet, outputPng.c_str());
    cairo_surface_destroy(sheet);
    if (status != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot write " + outputPng);
}

}  // namespace assets
