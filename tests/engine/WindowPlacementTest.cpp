#include "engine/WindowPlacement.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// The frame openbox draws: a 20-pixel title bar, 1-pixel sides and a 5-pixel bottom handle.
constexpr WindowFrame OPENBOX{20, 1, 5, 1};

struct PlacementCase {
    const char* name;
    int width, height;
    std::optional<std::pair<int, int>> wanted;
    ScreenRect usable;
    ScreenRect expected;
};

TEST(WindowPlacementTest, TheFramedWindowFitsTheUsableAreaAndKeepsItsShape) {
    const PlacementCase cases[] = {
        // A 1366 x 768 laptop: 768 - 25 = 743 pixels of client height, 9:16 kept.
        {"laptop", 540, 960, std::nullopt, {0, 0, 1366, 768}, {474, 20, 417, 743}},
        // Its panel at the bottom takes 32 pixels of the usable area.
        {"laptop with a panel", 540, 960, std::nullopt, {0, 0, 1366, 736}, {483, 20, 399, 711}},
        {"1280 x 800", 540, 960, std::nullopt, {0, 0, 1280, 800}, {422, 20, 435, 775}},
        {"1600 x 900", 540, 960, std::nullopt, {0, 0, 1600, 900}, {554, 20, 492, 875}},
        // Room enough: the size asked for, centred.
        {"1920 x 1080", 540, 960, std::nullopt, {0, 0, 1920, 1080}, {690, 67, 540, 960}},
        // A second display right of the first.
        {"second display", 540, 960, std::nullopt, {1920, 0, 1920, 1080}, {2610, 67, 540, 960}},
        // A size shrunk by hand to the full height of the screen, frame forgotten.
        {"remembered too tall", 430, 768, std::nullopt, {0, 0, 1366, 768}, {475, 20, 416, 743}},
        // A remembered place is kept when the framed window is inside the usable area there...
        {"remembered place", 540, 960, std::pair{100, 40}, {0, 0, 1920, 1080}, {100, 40, 540, 960}},
        // ...and is dropped when it is not (a display since removed, a frame off the top).
        {"place off screen",
         540,
         960,
         std::pair{3000, 40},
         {0, 0, 1920, 1080},
         {690, 67, 540, 960}},
        {"title bar off the top",
         540,
         960,
         std::pair{100, 10},
         {0, 0, 1920, 1080},
         {690, 67, 540, 960}},
        // A landscape window on a portrait screen is limited by the width.
        {"narrow screen", 1000, 500, std::nullopt, {0, 0, 720, 1560}, {1, 608, 718, 359}},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ScreenRect placed =
            WindowPlacement::Place(c.width, c.height, c.wanted, c.usable, OPENBOX);
        EXPECT_EQ(placed, c.expected)
            << placed.x << "," << placed.y << " " << placed.width << "x" << placed.height;
        // The frame is inside the usable area.
        EXPECT_GE(placed.x - OPENBOX.left, c.usable.x);
        EXPECT_GE(placed.y - OPENBOX.top, c.usable.y);
        EXPECT_LE(placed.x + placed.width + OPENBOX.right, c.usable.x + c.usable.width);
        EXPECT_LE(placed.y + placed.height + OPENBOX.bottom, c.usable.y + c.usable.height);
    }
}

}  // namespace
}  // namespace engine
