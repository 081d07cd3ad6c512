/*
 * Draws single pictures of a tutorial animation from a JSON scene. FrameNumbers lists the pictures
 * to make, and Draw builds any one of them from scratch by replaying the scene's actions up to
 * that frame, so frames can be drawn in any order. The replay settles the board, the sliding line
 * and the finger first; the layers are then painted from back to front. What lasts between calls
 * is the cache in Picture, which holds rendered and tinted art by element, colour and size.
 */
#include "tools/assets/TutorialAnimator.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "tools/assets/SvgRenderer.h"

namespace assets {

namespace {

constexpr double PI = 3.14159265358979323846;

struct Rgba {
    double r, g, b, a;
};

// Scene colours are lists of 0 to 255; a list of three counts as opaque.
Rgba ColorOf(const nlohmann::json& bytes) {
    return {bytes.at(0).get<double>() / 255, bytes.at(1).get<double>() / 255,
            bytes.at(2).get<double>() / 255,
            bytes.size() > 3 ? bytes.at(3).get<double>() / 255 : 1};
}

// Two parabolas that meet at 0.5: 0.25 gives 0.125 and 0.75 gives 0.875, so motion starts and ends
// slowly.
double EaseInOut(double t) {
    return t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2;
}

// Progress of an action over [frame, until] at picture f, 0 before and 1 after.
double Progress(const nlohmann::json& action, int f) {
    // Without "until" the action is instant. The two tests below then cover all frames, so the
    // division is never reached with a zero span. From 10 until 20, frame 15 gives 0.5.
    int from = action.at("frame"), until = action.value("until", from);
    if (f <= from)
        return 0;
    if (f >= until)
        return 1;
    return double(f - from) / (until - from);
}

struct SlideMove {
    char direction;  // L R U D
    // The row for L and R, the column for U and D.
    int index;
};
SlideMove ParseMove(const std::string& text) {
    if (text.size() != 2 || std::string("LRUD").find(text[0]) == std::string::npos) {
        throw std::runtime_error("bad move \"" + text + "\"");
    }
    // The index is one hexadecimal digit, so "RA" means row 10 moving right; another character
    // makes stoi throw.
    return {text[0], std::stoi(text.substr(1), nullptr, 16)};
}

// The board: cells of characters, row 0 at the bottom, read from the matrix text form.
struct Grid {
    int rows, cols;
    std::string cells;
    char& At(int r, int c) { return cells[r * cols + c]; }
    // Shifts one row or column by a cell, with the cell that leaves one end entering at the other:
    // row "0123" becomes "3012" after R. U moves towards higher row numbers, which Draw places
    // higher up.
    void Apply(const SlideMove& m) {
        // Reading from a copy keeps cells from being overwritten before they have been moved.
        std::string before = cells;
        for (int i = 0; i < (m.direction == 'L' || m.direction == 'R' ? cols : rows); ++i) {
            if (m.direction == 'R')
                At(m.index, (i + 1) % cols) = before[m.index * cols + i];
            if (m.direction == 'L')
                At(m.index, i) = before[m.index * cols + (i + 1) % cols];
            if (m.direction == 'U')
                At((i + 1) % rows, m.index) = before[i * cols + m.index];
            if (m.direction == 'D')
                At(i, m.index) = before[((i + 1) % rows) * cols + m.index];
        }
    }
};

// The caller owns the surface returned and has to destroy it.
cairo_surface_t* Surface(const RgbaImage& image) {
    cairo_surface_t* s =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.Width(), image.Height());
    cairo_surface_flush(s);
    image.ToPremultipliedArgb(cairo_image_surface_get_data(s), cairo_image_surface_get_stride(s));
    cairo_surface_mark_dirty(s);
    return s;
}

void Paint(cairo_t* cr, const RgbaImage& image, double x, double y, double alpha = 1) {
    cairo_surface_t* s = Surface(image);
    cairo_set_source_surface(cr, s, x, y);
    cairo_paint_with_alpha(cr, alpha);
    // The context holds its own reference to its source, so dropping this one is enough.
    cairo_surface_destroy(s);
}

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Starts a fresh sub-path, so no line joins the first corner to an earlier point. The four
    // arcs run clockwise from the top right, and cairo adds the straight sides between them.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, PI / 2, PI);
    cairo_arc(cr, x + r, y + r, r, PI, 3 * PI / 2);
    cairo_close_path(cr);
}

}  // namespace

TutorialAnimator::TutorialAnimator(nlohmann::json scene, std::string artFolder,
                                   std::string fingerFile)
    : _scene(std::move(scene)),
      _artFolder(std::move(artFolder)),
      _fingerFile(std::move(fingerFile)) {}

std::vector<int> TutorialAnimator::FrameNumbers() const {
    const auto& f = _scene.at("frames");
    // The step must be positive for the loop to end.
    int first = f.at("first"), last = f.at("last"), step = f.value("step", 1);
    std::vector<int> numbers;
    for (int n = first; n < last; n += step)
        numbers.push_back(n);
    // The last frame is added whatever the step, and the loop stops short of it so it appears
    // once: first 0, last 10, step 4 gives 0, 4, 8, 10.
    numbers.push_back(last);
    return numbers;
}

// Returns art from the cache, rendering it on first use. A negative `colour` leaves the art
// untinted; others index "levelColors". The reference points into the cache, so the caller does
// not own the picture.
const RgbaImage& TutorialAnimator::Picture(const std::string& element, int colour, double pixels) {
    std::string key = element + "/" + std::to_string(colour) + "/" + std::to_string(pixels);
    auto found = _pictures.find(key);
    if (found != _pictures.end())
        return found->second;
    std::string file = element == "finger" ? _fingerFile : _artFolder + "/" + element + ".svg";
    // The scale is relative to 160 units: a drawing 160 units wide comes out `pixels` wide.
    RgbaImage image = SvgRenderer::RenderFile(file, pixels / 160.0);
    if (colour >= 0) {
        Rgba tint = ColorOf(_scene.at("levelColors").at(colour));
        for (int y = 0; y < image.Height(); ++y) {
            for (int x = 0; x < image.Width(); ++x) {
                uint8_t* p = image.Pixel(x, y);
                // Tinting multiplies: white areas take on the tint, black ones stay black, and
                // alpha is untouched, as is the tint's own alpha.
                p[0] = static_cast<uint8_t>(p[0] * tint.r);
                p[1] = static_cast<uint8_t>(p[1] * tint.g);
                p[2] = static_cast<uint8_t>(p[2] * tint.b);
            }
        }
    }
    return _pictures.emplace(key, std::move(image)).first->second;
}

RgbaImage TutorialAnimator::Draw(int frame, double scale) {
    const double W = _scene.at("size").at(0), H = _scene.at("size").at(1);
    const int rows = _scene.at("rows"), cols = _scene.at("cols");
    const std::string theme = _scene.value("theme", std::string("Themes1")) + "/";
    const bool withButton = _scene.value("hintButton", false);
    // The hint button reserves a strip of 80 units at the right, so the board is centred in what
    // remains.
    const double areaW = W - 40 - (withButton ? 80 : 0), areaH = H - 30;
    // The tighter direction decides, rounded down to a whole unit. For a 400 x 300 scene without a
    // button, 6 columns and 5 rows allow 60 and 54, so the cell is 54, boardX is 38 and boardY is
    // 15.
    const double cell = std::floor(std::min(areaW / cols, areaH / rows));
    const double boardX = 20 + (areaW - cell * cols) / 2, boardY = (H - cell * rows) / 2;
    const int px = static_cast<int>(std::lround(W * scale)),
              py = static_cast<int>(std::lround(H * scale));

    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, px, py);
    cairo_t* cr = cairo_create(target);
    cairo_scale(cr, scale, scale);

    // The card's picture frame.
    RoundedRect(cr, 2, 2, W - 4, H - 4, 22);
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, H);
    cairo_pattern_add_color_stop_rgb(sky, 0, 0.37, 0.82, 0.9);
    cairo_pattern_add_color_stop_rgb(sky, 1, 0.85, 0.96, 0.97);
    cairo_set_source(cr, sky);
    // Keeps the path, so the outline below is stroked along the same shape.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(sky);
    cairo_set_source_rgb(cr, 0.09, 0.2, 0.25);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);

    Grid ships{rows, cols, _scene.at("ships").get<std::string>()};
    Grid aliens{rows, cols, _scene.at("aliens").get<std::string>()};
    // Grid indexes its text without checks, so both lengths are verified before any cell is read.
    if (int(ships.cells.size()) != rows * cols || int(aliens.cells.size()) != rows * cols) {
        throw std::runtime_error("the ships and aliens texts need rows x cols characters");
    }

    // Where things stand at this picture.
    const nlohmann::json* sliding = nullptr;
    double slideT = 0;
    bool pressed = false, lifted = false;
    // The finger waits beyond the bottom right corner, invisible until a press or a tap brings it
    // in.
    double fingerX = W + 60, fingerY = H + 60, fingerAlpha = 0;
    int pressFrame = -1000;
    // Order in the list matters: slides apply one after another to the same board, and a slide or
    // lift adds to the finger position left by the press listed before it.
    for (const auto& action : _scene.at("actions")) {
        const std::string type = action.at("type");
        int from = action.at("frame");
        // The finger sets off 12 frames before the press. For a press at frame 30 it starts at 18,
        // is halfway at 24 and touches at 30.
        if (type == "press" && frame >= from - 12) {
            double t = EaseInOut(std::clamp((frame - (from - 12)) / 12.0, 0.0, 1.0));
            double cx = boardX + (action.at("col").get<int>() + 0.5) * cell;
            // Row 0 is at the bottom while y grows downwards, hence rows - 1 - row; adding 0.5
            // aims at the middle of the cell.
            double cy = boardY + (rows - 1 - action.at("row").get<int>() + 0.5) * cell;
            fingerX = W + 40 + (cx - W - 40) * t;
            fingerY = H + 40 + (cy - H - 40) * t;
            fingerAlpha = t;
            pressed = frame >= from;
            pressFrame = from;
            lifted = false;
        } else if (type == "slide" && frame > from) {
            SlideMove m = ParseMove(action.at("move"));
            double t = Progress(action, frame);
            if (t >= 1) {
                // A finished slide is written into the board, while one still under way leaves the
                // cells in place and is drawn as an offset later on.
                aliens.Apply(m);
            } else {
                sliding = &action;
                slideT = EaseInOut(t);
            }
            double dx = (m.direction == 'R'   ? 1
                         : m.direction == 'L' ? -1
                                              : 0) *
                        cell * EaseInOut(t);
            double dy = (m.direction == 'D'   ? 1
                         : m.direction == 'U' ? -1
                                              : 0) *
                        cell * EaseInOut(t);
            // A touching finger travels with the line. After the slide the offset stays one full
            // cell, so the finger does not jump back.
            if (pressed && !lifted) {
                fingerX += dx;
                fingerY += dy;
            }
        } else if (type == "lift" && frame >= from) {
            lifted = true;
            // The finger fades over 8 frames while drifting 2 units a frame down and to the right.
            fingerAlpha = std::max(0.0, 1 - (frame - from) / 8.0);
            fingerY += (frame - from) * 2.0;
            fingerX += (frame - from) * 2.0;
        }
    }

    // Board squares and the glowing line of a hint.
    Rgba square[2] = {ColorOf(_scene.at("squareColors").at(0)),
                      ColorOf(_scene.at("squareColors").at(1))};
    cairo_save(cr);
    RoundedRect(cr, boardX - 8, boardY - 8, cell * cols + 16, cell * rows + 16, 14);
    cairo_set_source_rgba(cr, 0.05, 0.13, 0.16, 0.35);
    cairo_fill(cr);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            // The sum of row and column alternates between neighbours, which gives the
            // checkerboard.
            const Rgba& s = square[(r + c) % 2];
            cairo_set_source_rgba(cr, s.r, s.g, s.b, s.a);
            cairo_rectangle(cr, boardX + c * cell, boardY + (rows - 1 - r) * cell, cell, cell);
            cairo_fill(cr);
        }
    }
    for (const auto& action : _scene.at("actions")) {
        // A hint has no end: once its frame is reached, it shows in all later pictures.
        if (action.at("type") != "hint" || frame < action.at("frame").get<int>())
            continue;
        SlideMove m = ParseMove(action.at("move"));
        // The glow pulses between 0.2 and 0.7.
        double glow = 0.45 + 0.25 * std::sin((frame - action.at("frame").get<int>()) * 0.5);
        bool horizontal = m.direction == 'L' || m.direction == 'R';
        double lx = horizontal ? boardX : boardX + m.index * cell;
        double ly = horizontal ? boardY + (rows - 1 - m.index) * cell : boardY;
        double lw = horizontal ? cell * cols : cell, lh = horizontal ? cell : cell * rows;
        cairo_set_source_rgba(cr, 0.6, 0.95, 1.0, glow);
        cairo_rectangle(cr, lx, ly, lw, lh);
        cairo_fill(cr);
        // Chevrons of light along the line, pointing the way.
        double sign = (m.direction == 'R' || m.direction == 'D') ? 1 : -1;
        int count = horizontal ? cols : rows;
        for (int i = 0; i < count; ++i) {
            double cx = horizontal ? lx + (i + 0.5) * cell : lx + cell / 2;
            double cy = horizontal ? ly + cell / 2 : ly + (i + 0.5) * cell;
            double a = cell * 0.16;
            cairo_save(cr);
            cairo_translate(cr, cx, cy);
            // The chevron is drawn pointing right; a quarter turn makes it point down, and the
            // negative scale below flips it for L and U.
            if (!horizontal)
                cairo_rotate(cr, PI / 2);
            cairo_scale(cr, sign, 1);
            cairo_move_to(cr, -a, -a * 1.4);
            cairo_line_to(cr, a, 0);
            cairo_line_to(cr, -a, a * 1.4);
            // The path survives the restore, so the stroke below uses a line width unaffected by
            // the flip and the turn.
            cairo_restore(cr);
            cairo_set_source_rgba(cr, 1, 1, 1, 0.5 + glow * 0.5);
            cairo_set_line_width(cr, cell * 0.08);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_stroke(cr);
        }
    }
    cairo_restore(cr);

    // Aliens, with the sliding line wrapping round the board's edge.
    cairo_save(cr);
    // The clip hides whatever part of a sliding alien lies outside the board, which the wrapped
    // copies below rely on.
    cairo_rectangle(cr, boardX, boardY, cell * cols, cell * rows);
    cairo_clip(cr);
    // Index -1 matches no row or column, so without a slide under way nothing counts as in line.
    SlideMove slide{'R', -1};
    if (sliding)
        slide = ParseMove((*sliding).at("move"));
    // Eyes change for 20 frames out of every 120, first in frames 100 to 119.
    bool blink = (frame / 20) % 6 == 5;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            char t = aliens.At(r, c);
            // Digits are aliens and give their colour; other characters are empty cells.
            if (t < '0' || t > '9')
                continue;
            double x = boardX + c * cell, y = boardY + (rows - 1 - r) * cell;
            double dx = 0, dy = 0;
            bool inLine = (slide.direction == 'L' || slide.direction == 'R') ? r == slide.index
                                                                             : c == slide.index;
            if (sliding && inLine) {
                dx = (slide.direction == 'R' ? 1 : slide.direction == 'L' ? -1 : 0) * cell * slideT;
                dy = (slide.direction == 'D' ? 1 : slide.direction == 'U' ? -1 : 0) * cell * slideT;
            }
            // Copies one board length to either side make the wrap visible. With 5 columns, an
            // alien halfway from column 4 to the right sits at 4.5, and its copy at -0.5 shows its
            // other half in column 0. Aliens that are not sliding get one copy.
            for (int copy = -1; copy <= 1; ++copy) {
                double cx = x + dx + (dx != 0 ? copy * cell * cols : 0);
                double cy = y + dy + (dy != 0 ? copy * cell * rows : 0);
                if (copy != 0 && dx == 0 && dy == 0)
                    continue;
                // Sliding aliens rise by up to 12% of a cell, highest when the eased progress is
                // one half.
                double hop = (sliding && inLine) ? -std::sin(slideT * PI) * cell * 0.12 : 0;
                Paint(cr, Picture(theme + "PassengerBG", t - '0', cell * scale), cx * scale,
                      (cy + hop) * scale);
                Paint(cr,
                      Picture(theme + (blink ? "PassengerOverlay002" : "PassengerOverlay001"), -1,
                              cell * scale),
                      cx * scale, (cy + hop) * scale);
            }
        }
    }
    cairo_restore(cr);

    // Ships are drawn over the aliens, who sit in their cockpits.
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            char t = ships.At(r, c);
            if (t < '0' || t > '9')
                continue;
            double x = boardX + c * cell, y = boardY + (rows - 1 - r) * cell;
            // The ship's digit tints only the background; the overlay keeps its own colours.
            // Slides never touch the ships' grid.
            Paint(cr, Picture(theme + "VehicleBG", t - '0', cell * scale), x * scale, y * scale);
            Paint(cr, Picture(theme + "VehicleOverlay", -1, cell * scale), x * scale, y * scale);
        }
    }

    // The hint button, tapped by the finger.
    if (withButton) {
        double bx = W - 60, by = H - 60;
        double press = 0;
        for (const auto& action : _scene.at("actions")) {
            if (action.at("type") != "tap")
                continue;
            double t = Progress(action, frame);
            // The press swells and fades as half a sine wave, deepest midway through the tap.
            if (t > 0 && t < 1)
                press = std::sin(t * PI);
            int from = action.at("frame");
            // The approach takes 10 frames and ends at the tap's own frame. This overrides any
            // finger position set by the actions above.
            if (frame >= from - 10) {
                double a = EaseInOut(std::clamp((frame - (from - 10)) / 10.0, 0.0, 1.0));
                fingerX = W + 40 + (bx - W - 40) * a;
                fingerY = H + 40 + (by - H - 40) * a;
                // The finger stays visible for 8 frames after the tap ends, then disappears at
                // once.
                fingerAlpha = frame > action.value("until", from) + 8 ? 0 : a;
                pressed = t > 0 && t < 1;
            }
        }
        // At full press the button and its bulb shrink to 85%.
        double s = 1 - 0.15 * press;
        // The factor 160 cancels the division in Picture, so a drawing 130 units wide is sized as
        // 70 * s * scale.
        const RgbaImage& button = Picture("UI/Popup_button", -1, 70 * s * scale * 160 / 130);
        const RgbaImage& bulb = Picture("UI/icon_hint", -1, 44 * s * scale * 160 / 80);
        Paint(cr, button, bx * scale - button.Width() / 2.0, by * scale - button.Height() / 2.0);
        Paint(cr, bulb, bx * scale - bulb.Width() / 2.0, by * scale - bulb.Height() / 2.0);
    }

    // The finger: a rounded fingertip with a press ring while it touches.
    if (fingerAlpha > 0) {
        if (pressed && !lifted) {
            // The ring restarts every 10 frames, growing from radius 10 to 32 while it fades; 4
            // frames after the press its radius is 18.8.
            double ring = std::fmod((frame - pressFrame) / 10.0, 1.0);
            cairo_arc(cr, fingerX, fingerY, 10 + 22 * ring, 0, 2 * PI);
            cairo_set_source_rgba(cr, 1, 1, 1, 0.7 * (1 - ring));
            cairo_set_line_width(cr, 4);
            cairo_stroke(cr);
        }
        // A finger that is not touching is drawn slightly lower.
        double lift = (pressed && !lifted) ? 0 : 6;
        const RgbaImage& finger = Picture("finger", -1, 90 * scale);
        Paint(cr, finger, (fingerX - 22) * scale, (fingerY - 8 + lift) * scale, fingerAlpha);
    }

    cairo_destroy(cr);
    cairo_surface_flush(target);
    // Copies the pixels out before the surface that owns them is destroyed.
    RgbaImage image = RgbaImage::FromPremultipliedArgb(cairo_image_surface_get_data(target), px, py,
                                                       cairo_image_surface_get_stride(target));
    cairo_surface_destroy(target);
    return image;
}

}  // namespace assets
