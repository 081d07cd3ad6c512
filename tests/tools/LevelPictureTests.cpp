/*
 * Renders shipped levels to PNG through the levels tool and compares the pixels with the model
 * read from the same level file. The theme's colours and the board geometry tell which colour to
 * look for and where. A cell is judged by the share of its pixels that come near a colour or
 * differ from a plain square, so a ship need not fill its cell. A second test gives the tool
 * inputs it cannot draw and looks for the reason in its error text.
 */
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "TempDirectory.h"
#include "content/AssetsManager.h"
#include "tools/levels/LevelFile.h"
#include "tools/levels/LevelPanel.h"
#include "tools/levels/LevelPicture.h"
#include "tools/levels/LevelsTool.h"
#include "views/BoardGeometry.h"
#include "views/GamePageLayout.h"

namespace {

struct Rgb {
    int R, G, B;
};

// Sums the three channel differences, so it runs from 0 to 765: (10, 20, 30) and (20, 10, 30) are
// 20 apart.
int Distance(Rgb a, Rgb b) {
    return std::abs(a.R - b.R) + std::abs(a.G - b.G) + std::abs(a.B - b.B);
}

// A PNG file's pixels, top row first.
struct Picture {
    int Width = 0;
    int Height = 0;
    std::vector<Rgb> Pixels;

    // A file that cannot be read fails the test and gives a picture of 0 x 0, so the caller's size
    // checks stop the test before a pixel is asked for.
    static Picture Load(const std::string& path) {
        Picture picture;
        SDL_Surface* loaded = IMG_Load(path.c_str());
        if (loaded == nullptr) {
            ADD_FAILURE() << "cannot read " << path << ": " << IMG_GetError();
            return picture;
        }
        // RGBA32 puts the bytes in the order R, G, B, A on any machine, whatever format the file
        // had; the offsets below rest on it.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        picture.Width = rgba->w;
        picture.Height = rgba->h;
        for (int y = 0; y < rgba->h; ++y) {
            // Rows are pitch bytes apart, which may be more than 4 * width.
            const auto* row = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch;
            for (int x = 0; x < rgba->w; ++x) {
                picture.Pixels.push_back({row[4 * x], row[4 * x + 1], row[4 * x + 2]});
            }
        }
        SDL_FreeSurface(rgba);
        return picture;
    }

    // Calls see(pixel) for each pixel of the square centred at (cx, cy), size pixels wide.
    template <typename See>
    void ForEachIn(double cx, double cy, double size, See see) const {
        // The far edge is left out: centre 100 and size 20 give 90 to 109. Nothing is clipped, so
        // the square must lie inside the picture.
        for (int y = static_cast<int>(cy - size / 2); y < static_cast<int>(cy + size / 2); ++y) {
            for (int x = static_cast<int>(cx - size / 2); x < static_cast<int>(cx + size / 2);
                 ++x) {
                see(Pixels[static_cast<std::size_t>(y * Width + x)]);
            }
        }
    }

    // The share of the square's pixels within tolerance of the colour in every channel.
    double ShareNear(double cx, double cy, double size, Rgb colour, int tolerance) const {
        // Each channel is held to the tolerance by itself: with 28, a pixel off by 20 in all three
        // counts, one off by 30 in red alone does not.
        int near = 0;
        int all = 0;
        ForEachIn(cx, cy, size, [&](const Rgb& p) {
            ++all;
            near += std::abs(p.R - colour.R) <= tolerance &&
                    std::abs(p.G - colour.G) <= tolerance && std::abs(p.B - colour.B) <= tolerance;
        });
        // A square too small to hold a pixel gives 0 instead of a division by zero.
        return all == 0 ? 0 : static_cast<double>(near) / all;
    }

    // The share of the square's pixels further than distance from the colour.
    double ShareFarFrom(double cx, double cy, double size, Rgb colour, int distance) const {
        int far = 0;
        int all = 0;
        ForEachIn(cx, cy, size, [&](const Rgb& p) {
            ++all;
            // The limit is on the summed difference here, unlike in ShareNear: 40 off in each
            // channel makes 120, which is beyond 90.
            far += Distance(p, colour) > distance;
        });
        return all == 0 ? 0 : static_cast<double>(far) / all;
    }

    // The sums are divided by the pixel count, so the square must hold at least one pixel;
    // fractions are cut off.
    Rgb MeanOf(double cx, double cy, double size) const {
        long long r = 0, g = 0, b = 0, all = 0;
        ForEachIn(cx, cy, size, [&](const Rgb& p) {
            r += p.R;
            g += p.G;
            b += p.B;
            ++all;
        });
        return {static_cast<int>(r / all), static_cast<int>(g / all), static_cast<int>(b / all)};
    }
};

// Turns the first theme's channels from 0..1 into 0..255, so 0.5 becomes 128. The values are
// copied out before Reset.
std::vector<Rgb> LevelColours() {
    AssetsManager::BuildThemesCollection();
    std::vector<Rgb> colours;
    for (const engine::Color& c : AssetsManager::ThemesCollection[0].LevelColors()) {
        colours.push_back({static_cast<int>(std::lround(c.r * 255)),
                           static_cast<int>(std::lround(c.g * 255)),
                           static_cast<int>(std::lround(c.b * 255))});
    }
    AssetsManager::Reset();
    return colours;
}

// QUOXLE_SOURCE_DIR must be set, since a string cannot be built from a null pointer.
std::string SourceFile(const std::string& relative) {
    return std::string(std::getenv("QUOXLE_SOURCE_DIR")) + "/" + relative;
}

}  // namespace

// Each cell of each board wears a colour exactly when the model puts a ship (goal, left) or an
// alien (start, right) of that colour there, and the black holes and teleports stand out from
// the plain squares on both boards, in a shipped level of every world.
TEST(LevelPictureTests, DrawsTheShipsOfTheGoalAndTheAliensOfTheStartWhereTheLevelHasThem) {
    const std::vector<Rgb> colours = LevelColours();
    TempDirectory folder;
    for (const char* level : {"World1/1", "World2/12", "World3/25"}) {
        SCOPED_TRACE(level);
        const LevelFile file = LevelFile::Read(SourceFile(std::string("assets/Levels/") + level));
        // Each round writes the same file, so a render has to replace the picture of the level
        // before.
        const std::string png = folder.Path("level.png");
        std::ostringstream out;
        std::ostringstream err;
        ASSERT_EQ(LevelsTool(out, err).Run({"render", file.Path, png}), LevelsTool::EXIT_OK)
            << err.str();
        const Picture picture = Picture::Load(png);
        ASSERT_EQ(picture.Width, LevelPicture::PIXEL_WIDTH);
        ASSERT_EQ(picture.Height, LevelPicture::PIXEL_HEIGHT);

        const Level& model = file.Level;
        const BoardGeometry geometry =
            BoardGeometry::Fixed(model.GoalMatrix.NbRows, model.GoalMatrix.NbCols, model.WorldID);
        // Design units to pixels: the picture shows two game screens side by side.
        const double scale = picture.Height / LevelPanel::HEIGHT;
        // Cell centres are measured from the middle of a panel, so panel 0 adds half a width and
        // panel 1 one and a half. y grows upwards in the geometry and downwards in the picture,
        // hence the subtraction.
        auto centreOf = [&](int row, int col, int panel) {
            const engine::Vec2 centre = geometry.CellCentre(row, col);
            return engine::Vec2{
                static_cast<float>((centre.x + LevelPanel::WIDTH * (panel + 0.5)) * scale),
                static_cast<float>(picture.Height / 2.0 -
                                   (centre.y + GamePageLayout::BOARD_Y) * scale)};
        };
        // 80% of a cell's width keeps the sample off the cell's edges and its neighbours.
        const double size = geometry.ColSize * scale * 0.8;
        // The mean colour of a plain square of each checker colour, on each board.
        Rgb plainSquare[2][2] = {};
        // A cell counts as plain when neither model has data there. Its mean is filed by board and
        // by (row + col) % 2, and a later plain cell replaces an earlier one.
        for (int row = 0; row < model.GoalMatrix.NbRows; ++row) {
            for (int col = 0; col < model.GoalMatrix.NbCols; ++col) {
                if (!model.GoalMatrix.GetItem(row, col)->HasData() &&
                    !model.StartMatrix.GetItem(row, col)->HasData()) {
                    for (int panel = 0; panel < 2; ++panel) {
                        const engine::Vec2 at = centreOf(row, col, panel);
                        plainSquare[panel][(row + col) % 2] = picture.MeanOf(at.x, at.y, size);
                    }
                }
            }
        }
        for (int row = 0; row < model.GoalMatrix.NbRows; ++row) {
            for (int col = 0; col < model.GoalMatrix.NbCols; ++col) {
                SCOPED_TRACE("row " + std::to_string(row) + " col " + std::to_string(col));
                const auto& vehicle = model.GoalMatrix.GetItem(row, col);
                if (vehicle->IsABlackhole() || vehicle->IsATeleport()) {
                    // Drawn under the aliens on both boards; their swirls may share a colour
                    // with the aliens, so only their standing out is checked.
                    for (int panel = 0; panel < 2; ++panel) {
                        const engine::Vec2 at = centreOf(row, col, panel);
                        // Comparing with a plain square of the same checker colour keeps the
                        // board's own pattern from counting as a difference.
                        const double share = picture.ShareFarFrom(
                            at.x, at.y, size, plainSquare[panel][(row + col) % 2], 90);
                        EXPECT_GT(share, 0.1) << "panel " << panel;
                    }
                    continue;
                }
                const char alien = model.StartMatrix.GetItem(row, col)->Data();
                const engine::Vec2 goal = centreOf(row, col, 0);
                const engine::Vec2 start = centreOf(row, col, 1);
                // All five colours are tried on each cell, so a ship drawn in another ship's
                // colour fails twice: for the colour that is missing and for the one that should
                // not be there.
                for (int c = 0; c < 5; ++c) {
                    const char colour = static_cast<char>('0' + c);
                    const double inGoal = picture.ShareNear(goal.x, goal.y, size, colours[c], 28);
                    const double inStart =
                        picture.ShareNear(start.x, start.y, size, colours[c], 28);
                    // Comparing the two truth values checks both ways: a cell with '2' needs over
                    // 10% of its pixels near colours[2], and a cell without it must not have them.
                    EXPECT_EQ(inGoal > 0.1, vehicle->Data() == colour)
                        << "goal, colour " << c << ": " << inGoal;
                    EXPECT_EQ(inStart > 0.1, alien == colour)
                        << "start, colour " << c << ": " << inStart;
                }
            }
        }
    }
}

TEST(LevelPictureTests, RenderFailsClearlyWithoutResourcesOrWorld) {
    TempDirectory folder;
    const std::string shipped = SourceFile("assets/Levels/World1/1");
    const std::string unknownWorld = folder.Write(
        "level", R"({"N":1,"WI":9,"NR":3,"NC":3,"GM":"...01....","SM":"01.......","S":"U0U1"})");
    const std::string png = folder.Path("level.png");
    // A plain file where a folder is expected, so no path below it can be written.
    const std::string notAFolder = folder.Write("file", "");
    struct Case {
        std::vector<std::string> Args;
        std::string Problem;
    };
    // These commands are well formed, so each must end in EXIT_PROBLEM and not in EXIT_USAGE.
    const Case cases[] = {
        {{"render", "--assets", folder.Path("nowhere"), shipped, png}, "no built resources in"},
        // The source resources hold the levels but not the built atlases.
        {{"render", "--assets", SourceFile("assets"), shipped, png}, "no built resources in"},
        {{"render", unknownWorld, png}, "the game has no world 9"},
        {{"render", shipped, notAFolder + "/level.png"}, "no folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.Args));
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(LevelsTool(out, err).Run(c.Args), LevelsTool::EXIT_PROBLEM);
        EXPECT_NE(err.str().find(c.Problem), std::string::npos) << err.str();
    }
}
