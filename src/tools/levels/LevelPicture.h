#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Level;

// A plain drawing of a level: the goal on the left (ships, black holes, teleports), the start on
// the right (the aliens over the goal, its ships drawn as frames). Row 0 is at the bottom, as in
// the game. Colours are those of the first world's theme.
class LevelPicture {
public:
    explicit LevelPicture(const Level& level);

    int Width() const { return _width; }
    int Height() const { return _height; }
    const std::vector<std::uint8_t>& Pixels() const { return _pixels; }

    void WritePng(const std::string& path) const;

private:
    struct Colour {
        std::uint8_t R, G, B;
    };
    static const Colour LEVEL_COLOURS[5];

    void DrawBoard(const Level& level, int left, bool withAliens);
    void DrawGoalCell(char c, int x, int y, bool shipOutlineOnly);
    void DrawAlien(char c, int x, int y);
    void FillRect(int x0, int y0, int x1, int y1, Colour colour, float alpha = 1.0F);
    // A disc, or a ring when inner > 0, centred on (cx, cy).
    void FillDisc(float cx, float cy, float outer, float inner, Colour colour, float alpha = 1.0F);
    void Blend(int x, int y, Colour colour, float alpha);

    int _nbRows;
    int _nbCols;
    int _width;
    int _height;
    std::vector<std::uint8_t> _pixels;
};
