/*
 * Runs the built game as a separate process and judges it from outside: by its exit status, the
 * text it prints and the pictures it saves. The fixture gives each test a folder of its own, and
 * Play starts the game there, so a relative name such as shot.png lands in it and saved data goes
 * under data. CentrePixel then reads a saved picture back. The test of a missing display builds
 * its own command, because Play always passes --headless.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Screenshot.h"
#include "support/CommandRun.h"

namespace {

namespace fs = std::filesystem;

class HeadlessPlayTest : public ::testing::Test {
protected:
    fs::path folder;

    void SetUp() override {
        // The random number in the name keeps test processes that run at the same time out of each
        // other's folders.
        std::random_device random;
        folder = fs::temp_directory_path() / ("quoxle-e2e-" + std::to_string(random()));
        fs::create_directories(folder);
    }
    // Runs even when an ASSERT has ended the test early. remove_all deletes symbolic links and not
    // what they point to, so the resources linked by the last test survive.
    void TearDown() override { fs::remove_all(folder); }

    fs::path WriteScript(const std::string& name, const std::string& text) {
        fs::path file = folder / name;
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the game is started to read it.
        std::ofstream(file) << text;
        return file;
    }

    // Runs the game with a fresh data folder, offline, and collects what it writes.
    CommandResult Play(const std::string& arguments) {
        // The quotes keep a path with spaces whole, but arguments goes in bare so that it can hold
        // several options: callers quote the paths inside it. 2>&1 joins error messages to the
        // output the tests search. Runs within one test share the data folder.
        std::string command = std::string("cd '") + folder.string() + "' && '" + QUOXLE_EXECUTABLE +
                              "' --headless --offline --data-dir '" + (folder / "data").string() +
                              "' " + arguments + " 2>&1";
        return RunCommand(command);
    }

    // A picture that cannot be loaded gives a colour of zeros and leaves width and height as they
    // were; the callers start them at 0, so their size checks fail.
    static SDL_Color CentrePixel(const fs::path& picture, int& width, int& height) {
        SDL_Surface* loaded = IMG_Load(picture.string().c_str());
        if (!loaded)
            return {0, 0, 0, 0};
        // After the conversion the bytes of a pixel are red, green, blue, alpha in that order,
        // whatever the format of the file or the byte order of the machine.
        SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        width = s->w;
        height = s->h;
        // A row takes pitch bytes, which may be more than 4 times the width. For a 540 x 960
        // picture the pixel is in row 480 and column 270, at byte 480 * pitch + 1080.
        const Uint8* p =
            static_cast<const Uint8*>(s->pixels) + (s->h / 2) * s->pitch + (s->w / 2) * 4;
        SDL_Color c{p[0], p[1], p[2], p[3]};
        SDL_FreeSurface(s);
        return c;
    }
};

TEST_F(HeadlessPlayTest, FramesAndScreenshotOptionsShowTheFirstPage) {
    CommandResult run = Play("--frames 60 --screenshot shot.png");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_TRUE(fs::exists(folder / "shot.png")) << run.output;
    int width = 0, height = 0;
    SDL_Color centre = CentrePixel(folder / "shot.png", width, height);
    EXPECT_EQ(width, 540);
    EXPECT_EQ(height, 960);
    // The loading overlay is gone: the page shows, not black.
    EXPECT_GT(centre.r + centre.g + centre.b, 60) << run.output;
    // Offline, the game runs no level service of its own.
    EXPECT_FALSE(fs::exists(folder / "data" / "levels.sqlite")) << run.output;
}

// What the start-up benchmark measures: the run ends on the first frame that shows a page, the
// main menu, or with --level the game page itself.
TEST_F(HeadlessPlayTest, QuitWhenShownEndsOnTheFirstFrameOfTheFirstPage) {
    std::vector<std::vector<Uint8>> shots;
    for (const char* extra : {"", "--level 1-1"}) {
        SCOPED_TRACE(extra);
        // Otherwise a second run that saved no picture would be judged by the first run's.
        fs::remove(folder / "shot.png");
        CommandResult run =
            Play(std::string("--seed 5 --quit-when-shown --screenshot shot.png ") + extra);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_NE(run.output.find("first page shown\n"), std::string::npos) << run.output;
        int width = 0, height = 0;
        SDL_Color centre = CentrePixel(folder / "shot.png", width, height);
        ASSERT_EQ(width, 540);
        EXPECT_GT(centre.r + centre.g + centre.b, 60) << run.output;
        std::ifstream in(folder / "shot.png", std::ios::binary);
        shots.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The ASSERTs in the loop leave the test when they fail, so both pictures are here. Both runs
    // had seed 5: the difference has to come from the --level option.
    EXPECT_NE(shots[0], shots[1]);
}

TEST_F(HeadlessPlayTest, AScriptPlaysTouchesAndKeysAndTheSameSeedDrawsTheSamePictures) {
    fs::path script = WriteScript("play.txt",
                                  "# start, touch around, press back\n"
                                  "wait 0.5\n"
                                  "screenshot first.png\n"
                                  "tap 0 0\n"
                                  "drag -200 0 200 0 0.3\n"
                                  "key escape\n"
                                  "frames 10\n"
                                  "screenshot second.png\n");
    CommandResult first = Play("--seed 7 --script '" + script.string() + "'");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    ASSERT_TRUE(fs::exists(folder / "second.png"));
    // The second run writes the same file names. Moving the picture away keeps it for the
    // comparison, and means that a second.png found later was made by the second run.
    fs::rename(folder / "second.png", folder / "second-run1.png");
    CommandResult second = Play("--seed 7 --script '" + script.string() + "'");
    ASSERT_EQ(second.exitCode, 0) << second.output;
    auto same =
        engine::Screenshot::Compare(folder / "second.png", folder / "second-run1.png", 0, 0);
    EXPECT_TRUE(same.matches) << same.message;
}

TEST_F(HeadlessPlayTest, BadInputIsRefusedWithAClearMessage) {
    fs::path script = WriteScript("bad.txt", "wait 0.1\njump 3\n");
    CommandResult bad = Play("--script '" + script.string() + "'");
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.output.find("script line 2: unknown command 'jump'"), std::string::npos)
        << bad.output;
    CommandResult unknown = Play("--frames 1 --bogus");
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_NE(unknown.output.find("quoxle: unknown option --bogus"), std::string::npos);
}

// The command drops the display variables and any SDL driver set for the test run, and points
// XDG_RUNTIME_DIR at a folder without a Wayland socket, so no display can be found by default
// either. A game that kept running would be ended by timeout after 20 seconds with status 124, not
// the 1 expected here.
TEST_F(HeadlessPlayTest, WithoutADisplayTheWindowedGameSaysSoAndStops) {
    // SDL would otherwise fall back on its offscreen driver: a game running where nobody sees it.
    const CommandResult run = RunCommand(
        "cd '" + folder.string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY " +
        "-u SDL_VIDEODRIVER XDG_RUNTIME_DIR='" + folder.string() + "' timeout 20 '" +
        QUOXLE_EXECUTABLE + "' --offline --data-dir '" + (folder / "data").string() + "' 2>&1");
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("no display"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("--headless runs without a display"), std::string::npos);
}

TEST_F(HeadlessPlayTest, WithoutTheEnglishTextsTheGameStopsAtOnceNamingTheFile) {
    // The built resources, every folder but the texts, and the texts but English.
    const fs::path assets = folder / "assets";
    // Localisation is a real folder, not a link, so that its languages can be chosen one by one.
    fs::create_directories(assets / "Localisation");
    // A link stores its target as given, so QUOXLE_ASSETS_DIR has to be an absolute path for the
    // links to work from the temporary folder.
    for (const auto& entry : fs::directory_iterator(QUOXLE_ASSETS_DIR)) {
        if (entry.path().filename() != "Localisation")
            fs::create_symlink(entry.path(), assets / entry.path().filename());
    }
    fs::create_symlink(fs::path(QUOXLE_ASSETS_DIR) / "Localisation" / "fr",
                       assets / "Localisation" / "fr");
    CommandResult run = Play("--frames 1 --assets '" + assets.string() + "'");
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("Localisation/en"), std::string::npos) << run.output;
}

}  // namespace
