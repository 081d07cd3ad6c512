#include "tools/levels/LevelPicture.h"

#include <algorithm>
#include <cmath>

#include "model/Config.h"
#include "model/Level.h"
#include "tools/levels/PngFile.h"

namespace {

constexpr int CELL = 56;
constexpr int MARGIN = 16;
constexpr int PANEL_GAP = 40;

}  // namespace

// The themes' colours of aliens and ships 0 to 4.
const LevelPicture::Colour LevelPicture::LEVEL_COLOURS[5] = {
    {122, 70, 148}, {253, 196, 0}, {213, 55, 22}, {0, 150, 184}, {134, 188, 37}};

LevelPicture::LevelPicture(const Level& level)
    : _nbRows(level.GoalMatrix.NbRows),
      _nbCols(level.GoalMatrix.NbCols),
      _width(2 * MARGIN + PANEL_GAP + 2 * _nbCols * CELL),
      _height(2 * MARGIN + _nbRows * CELL),
      _pixels(static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height) * 4) {
    FillRect(0, 0, _width, _height, {13, 33, 42});
    DrawBoard(level, MARGIN, false);
    DrawBoard(level, MARGIN + _nbCols * CELL + PANEL_GAP, true);
}

void LevelPicture::WritePng(const std::string& path) const {
    PngFile::Write(path, _width, _height, _pixels);
}

void LevelPicture::DrawBoard(const Level& level, int left, bool withAliens) {
    static constexpr Colour SQUARES[2] = {{186, 223, 231}, {58, 186, 205}};
    for (int row = 0; row < _nbRows; ++row) {
        for (int col = 0; col < _nbCols; ++col) {
            const int x = left + col * CELL;
            const int y = MARGIN + (_nbRows - 1 - row) * CELL;
            FillRect(x, y, x + CELL, y + CELL, SQUARES[(row + col) % 2]);
            DrawGoalCell(level.GoalMatrix.GetItem(row, col)->Data(), x, y, withAliens);
            if (withAliens) {
                DrawAlien(level.StartMatrix.GetItem(row, col)->Data(), x, y);
            }
        }
    }
}

void LevelPicture::DrawGoalCell(char c, int x, int y, bool shipOutlineOnly) {
    const float cx = x + CELL / 2.0F;
    const float cy = y + CELL / 2.0F;
    if (c >= '0' && c <= '4') {
        FillRect(x + 4, y + 4, x + CELL - 4, y + CELL - 4, {38, 104, 127});
        FillRect(x + 7, y + 7, x + CELL - 7, y + CELL - 7, LEVEL_COLOURS[c - '0']);
        if (shipOutlineOnly) {
            // Under the aliens only the frame of a ship shows, so that the aliens stand out.
            FillRect(x + 12, y + 12, x + CELL - 12, y + CELL - 12, {255, 255, 255}, 0.6F);
        }
    } else if (c == Config::BLACKHOLE_TRAIT) {
        FillDisc(cx, cy, CELL * 0.45F, 0, {90, 90, 110});
        FillDisc(cx, cy, CELL * 0.38F, 0, {0, 0, 0});
    } else if (c == Config::TELEPORT_TRAIT) {
        FillDisc(cx, cy, CELL * 0.45F, CELL * 0.36F, {185, 112, 252});
        FillDisc(cx, cy, CELL * 0.28F, CELL * 0.19F, {185, 112, 252});
        FillDisc(cx, cy, CELL * 0.1F, 0, {185, 112, 252});
    } else if (c != Config::EMPTY_ITEM_TRAIT) {
        // A character the game does not know: a grey block.
        FillRect(x + 4, y + 4, x + CELL - 4, y + CELL - 4, {128, 128, 128});
    }
}

void LevelPicture::DrawAlien(char c, int x, int y) {
    if (c == Config::EMPTY_ITEM_TRAIT) {
        return;
    }
    const Colour body = c >= '0' && c <= '4' ? LEVEL_COLOURS[c - '0'] : Colour{128, 128, 128};
    const float cx = x + CELL / 2.0F;
    const float cy = y + CELL / 2.0F;
    FillDisc(cx, cy, CELL * 0.36F, 0, {255, 255, 255});
    FillDisc(cx, cy, CELL * 0.31F, 0, body);
    // Two eyes, so that an alien never looks like a ship.
    for (float side : {-1.0F, 1.0F}) {
        FillDisc(cx + side * CELL * 0.12F, cy - CELL * 0.06F, CELL * 0.08F, 0, {255, 255, 255});
        FillDisc(cx + side * CELL * 0.12F, cy - CELL * 0.06F, CELL * 0.035F, 0, {0, 0, 0});
    }
}

void LevelPicture::FillRect(int x0, int y0, int x1, int y1, Colour colour, float alpha) {
    for (int y = std::max(0, y0); y < std::min(_height, y1); ++y) {
        for (int x = std::max(0, x0); x < std::min(_width, x1); ++x) {
            Blend(x, y, colour, alpha);
        }
    }
}

void LevelPicture::FillDisc(float cx, float cy, float outer, float inner, Colour colour,
                            float alpha) {
    const int x0 = static_cast<int>(std::floor(cx - outer));
    const int x1 = static_cast<int>(std::ceil(cx + outer));
    const int y0 = static_cast<int>(std::floor(cy - outer));
    const int y1 = static_cast<int>(std::ceil(cy + outer));
    for (int y = std::max(0, y0); y < std::min(_height, y1); ++y) {
        for (int x = std::max(0, x0); x < std::min(_width, x1); ++x) {
            const float d = std::hypot(x + 0.5F - cx, y + 0.5F - cy);
            // One pixel of soft edge on each border.
            const float coverage = std::clamp(outer - d + 0.5F, 0.0F, 1.0F) *
                                   (inner > 0 ? std::clamp(d - inner + 0.5F, 0.0F, 1.0F) : 1.0F);
            if (coverage > 0) {
                Blend(x, y, colour, alpha * coverage);
            }
        }
    }
}

void LevelPicture::Blend(int x, int y, Colour colour, float alpha) {
    std::uint8_t* pixel =
        _pixels.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(_width) + x) * 4;
    const std::uint8_t channels[3] = {colour.R, colour.G, colour.B};
    for (int i = 0; i < 3; ++i) {
        pixel[i] =
            static_cast<std::uint8_t>(std::lround(pixel[i] * (1 - alpha) + channels[i] * alpha));
    }
    pixel[3] = 255;
}
