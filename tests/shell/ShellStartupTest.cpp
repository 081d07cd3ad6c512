/*
 * Checks the parts that bring the program up: the loading scene's wait, the orientations for a
 * device, the command line options, the choice of language and the bounded log file. The tests
 * build their own objects, but some reach outside them: the language test changes environment
 * variables and the resource root of the whole process, and the log test writes real files to a
 * temporary folder that it removes again.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <CLI/App.hpp>

#include "engine/Resources.h"
#include "engine/Stage.h"
#include "model/CommandLine.h"
#include "shell/GameLogFile.h"
#include "shell/GameMain.h"
#include "shell/LoadingScene.h"
#include "shell/ShellOptions.h"
#include "shell/ShellPlayerEnvironment.h"

namespace {

// The options, or the refusal they print as the exception's message.
ShellOptions Parse(const std::vector<std::string>& arguments) {
    CLI::App app("", "quoxle");
    ShellOptions options;
    options.Describe(app);
    std::ostringstream out;
    std::ostringstream err;
    // A result that tests true means the arguments were not accepted. The text in err becomes the
    // exception's message, and out is dropped.
    if (CommandLine::Parse(app, arguments, out, err))
        throw std::invalid_argument(err.str());
    return options;
}

TEST(LoadingSceneTest, WaitsThenLoadsOnceClearsItsOverlayAndLeavesTwoFramesLater) {
    auto stage = std::make_shared<engine::Stage>(720, 1280);
    int loads = 0;
    auto loading = std::make_shared<LoadingScene>([&] { ++loads; });
    stage->AddChild(loading);
    auto frame = [&] {
        stage->RunUpdateHandlers(1.0f / 60);
        stage->RunTweens(1.0f / 60);
    };
    // 11/60 s is about 0.183 s, just short of the 0.2 s wait.
    for (int i = 0; i < 11; ++i)
        frame();
    EXPECT_EQ(loads, 0);
    frame();  // 0.2 s
    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(loading->IsGameSceneLoaded());
    EXPECT_EQ(loading->GetGameSceneName(), "GameScene");
    ASSERT_TRUE(loading->IsOnStage());
    // The first child is the overlay, already transparent in the same frame in which the load ran.
    EXPECT_FLOAT_EQ(loading->GetChildren().front()->GetAlpha(), 0.0f);
    frame();
    EXPECT_TRUE(loading->IsOnStage());
    frame();
    EXPECT_FALSE(loading->IsOnStage());
    for (int i = 0; i < 30; ++i)
        frame();
    EXPECT_EQ(loads, 1);
}

// A window comes up some time after the program started: that time counts toward the wait.
TEST(LoadingSceneTest, TheTimeBeforeItsFirstFrameCountsTowardTheWait) {
    // The time waited is taken off the 0.2 s: 0.1 s leaves 6 frames, and 0.19 s leaves 0.01 s,
    // which one frame covers. With 0.5 s the wait is already over, yet the load still comes in the
    // first frame and not before it.
    const struct {
        float waited;
        int framesBeforeLoading;
    } cases[] = {{0.1f, 6}, {0.19f, 1}, {0.5f, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.waited);
        auto stage = std::make_shared<engine::Stage>(720, 1280);
        int loads = 0;
        stage->AddChild(std::make_shared<LoadingScene>([&] { ++loads; }, c.waited));
        int frames = 0;
        // The bound ends the loop if the load never comes. Ignoring the time waited would give 12
        // frames.
        while (loads == 0 && frames < 20) {
            stage->RunUpdateHandlers(1.0f / 60);
            stage->RunTweens(1.0f / 60);
            ++frames;
        }
        EXPECT_EQ(frames, c.framesBeforeLoading);
    }
}

TEST(GameMainTest, UpsideDownPortraitOnlyOnAnIPad) {
    EXPECT_STREQ(GameMain::OrientationsFor("iPad13,4"), "Portrait PortraitUpsideDown");
    EXPECT_STREQ(GameMain::OrientationsFor("iPhone14,2"), "Portrait");
    EXPECT_STREQ(GameMain::OrientationsFor("Desktop"), "Portrait");
}

TEST(ShellOptionsTest, ParsesTheGamesOptions) {
    ShellOptions options =
        Parse({"--headless", "--seed", "42", "--frames", "60", "--screenshot", "out.png",
               "--assets", "/a", "--data-dir", "/d", "--server-url", "http://127.0.0.1:9000/",
               "--offline", "--draw-every-frame", "--quit-when-shown", "--size", "1366x768"});
    EXPECT_TRUE(options.headless);
    EXPECT_EQ(options.seed, 42u);
    EXPECT_EQ(options.frames, 60);
    EXPECT_EQ(options.screenshot, "out.png");
    EXPECT_EQ(options.assetsDir, "/a");
    EXPECT_EQ(options.dataDir, "/d");
    EXPECT_EQ(options.serverUrl, "http://127.0.0.1:9000/");
    EXPECT_TRUE(options.offline);
    EXPECT_TRUE(options.drawEveryFrame);
    EXPECT_TRUE(options.quitWhenShown);
    EXPECT_EQ(options.size, std::pair(1366, 768));
    // Without --size the optional stays empty, so a caller can tell that no size was given.
    EXPECT_FALSE(Parse({}).size.has_value());
    EXPECT_FALSE(Parse({}).headless);
    EXPECT_FALSE(Parse({}).drawEveryFrame);
    EXPECT_FALSE(Parse({}).quitWhenShown);
}

TEST(ShellOptionsTest, RefusesWhatCannotWork) {
    // Each row is a whole command line to refuse: values missing, malformed or out of range, such
    // as worlds 0 and 4, options that need --headless, and pairs that exclude each other, such as
    // --level with --world.
    const std::vector<std::vector<std::string>> bad = {
        {"--seed"},
        {"--seed", "x"},
        {"--seed", "-1"},
        {"--frames", "-3", "--headless"},
        {"--script", "s.txt"},  // scripts need --headless
        {"--headless", "--script", "s.txt", "--frames", "3"},
        {"--headless", "--script", "s.txt", "--screenshot", "a.png"},
        {"--size", "720x960"},  // a window takes its size from the player
        {"--headless", "--size", "720"},
        {"--headless", "--size", "720x960x2"},
        {"--headless", "--size", "0x960"},
        {"--headless", "--size", "720x99999"},
        {"--fullscreen"},
        {"--world", "0"},
        {"--world", "4"},
        {"--level", "9-9"},
        {"--level", "1-0"},
        {"--level", "1"},
        {"--level", "1-2x"},
        {"--level", "1-1", "--world", "1"},
    };
    for (const auto& arguments : bad) {
        // Shows the first argument only, so the rows that begin with --headless look alike in a
        // failure.
        SCOPED_TRACE(arguments.front());
        EXPECT_THROW(Parse(arguments), std::invalid_argument);
    }
}

// A first start plays in the first of the player's languages that the game has texts for.
TEST(ShellPlayerEnvironmentTest, TheSystemLanguageIsTheFirstPreferredOneWithTexts) {
    engine::Resources::SetRoot(std::string(std::getenv("QUOXLE_SOURCE_DIR")) + "/assets");
    ShellPlayerEnvironment environment;
    // LANG stays English while LANGUAGE lists de and fr. The answer fr thus shows that LANGUAGE
    // goes first and that de is passed over.
    setenv("LANG", "en_US.UTF-8", 1);
    setenv("LANGUAGE", "de:fr", 1);
    EXPECT_EQ(environment.SystemLanguage(), "fr");
    setenv("LANGUAGE", "en:fr", 1);
    EXPECT_EQ(environment.SystemLanguage(), "en");
    unsetenv("LANGUAGE");
    setenv("LANG", "fr_CA.UTF-8", 1);
    EXPECT_EQ(environment.SystemLanguage(), "fr");
    unsetenv("LANG");
}

// The log file stays under its bound: the full file becomes quoxle.log.1 and a new one starts.
TEST(GameLogFileTest, StartsAgainPastItsBoundKeepingOneFileBefore) {
    // The process id keeps test runs at the same time out of each other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("quoxle-log-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    {
        GameLogFile log(folder);
        const std::string line(1000, 'x');
        // About ten lines more than MAX_BYTES can hold, even without counting what is added to
        // each line, so the bound is passed.
        for (std::uintmax_t i = 0; i < GameLogFile::MAX_BYTES / 1000 + 10; ++i)
            log.Write(LogLevelEnum::Warning, line);
        log.Write(LogLevelEnum::Error, "the last line");
    }
    EXPECT_LE(std::filesystem::file_size(folder / "quoxle.log"), GameLogFile::MAX_BYTES);
    EXPECT_LE(std::filesystem::file_size(folder / "quoxle.log.1"), GameLogFile::MAX_BYTES);
    std::ifstream in(folder / "quoxle.log");
    std::ostringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("error: the last line\n"), std::string::npos);
    // A start finds a full file from before and starts a fresh one.
    std::filesystem::resize_file(folder / "quoxle.log", GameLogFile::MAX_BYTES);
    {
        GameLogFile log(folder);
        log.Write(LogLevelEnum::Info, "fresh");
    }
    // The old file had been stretched to MAX_BYTES, so a size below 100 proves that the line went
    // into a new file and was not appended.
    EXPECT_LT(std::filesystem::file_size(folder / "quoxle.log"), 100u);
    std::filesystem::remove_all(folder);
}

}  // namespace
