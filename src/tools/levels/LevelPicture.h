#pragma once

#include <filesystem>

class Level;

// A picture of a level drawn by the game's own board views in its world's theme, off screen:
// the goal on the left (the board with its ships, black holes and teleports), the start on the
// right (the aliens on that board), each over the theme's background as on the game page.
class LevelPicture {
public:
    static constexpr int PIXEL_WIDTH = 1080;
    static constexpr int PIXEL_HEIGHT = 960;

    // Draws the level with the built resources of assetsFolder and writes the picture as PNG.
    // Throws std::runtime_error when the resources are missing, the level's world is not one
    // of the game's, or the picture cannot be written.
    static void Render(const Level& level, const std::filesystem::path& assetsFolder,
                       const std::filesystem::path& pngFile);
};
