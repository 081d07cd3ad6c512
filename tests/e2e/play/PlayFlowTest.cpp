#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "engine/Geometry.h"
#include "engine/PreferenceStore.h"
#include "engine/Screenshot.h"
#include "model/DateTime.h"
#include "server/LevelStoreFactory.h"
#include "shell/EmbeddedLevelService.h"
#include "support/CommandRun.h"

namespace {

namespace fs = std::filesystem;

// The centre of the square (row, col) of a 3 x 3 board, in stage coordinates: cells of 210 units,
// the board's view at y = 140.
engine::Vec2 Cell(int row, int col) {
    return {-210.0f + 210 * static_cast<float>(col), -175.0f + 210 * static_cast<float>(row)};
}

// A slide of one square's line: a drag of 150 units (more than half a cell) in a direction.
std::string Slide(int row, int col, char direction) {
    const int x = static_cast<int>(Cell(row, col).x);
    const int y = static_cast<int>(Cell(row, col).y);
    const int dx = direction == 'R' ? 150 : direction == 'L' ? -150 : 0;
    const int dy = direction == 'U' ? 150 : direction == 'D' ? -150 : 0;
    return "drag " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(x + dx) +
           " " + std::to_string(y + dy) + " 0.2\nwait 0.6\n";
}

// The page has faded in and the board has grown.
constexpr const char* PAGE_READY = "wait 1.5\n";
constexpr const char* PAUSE_BUTTON = "-282 -552";
constexpr const char* HINT_BUTTON = "282 -552";
constexpr const char* HINT_REWARD = "184 -447";

class PlayFlowTest : public ::testing::Test {
protected:
    fs::path folder;

    void SetUp() override {
        std::random_device random;
        folder = fs::temp_directory_path() / ("quoxle-play-" + std::to_string(random()));
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // Plays the script on a campaign level with the run's data folder; returns what the game wrote.
    std::string Play(const std::string& level, const std::string& script) {
        return Run("--offline --level " + level, script);
    }

    // Plays the script on a challenge level's file, with the game's own level service.
    std::string PlayOnline(const fs::path& challengeFile, const std::string& script) {
        return Run("--challenge '" + challengeFile.string() + "'", script);
    }

    std::string Run(const std::string& options, const std::string& script) {
        const fs::path file = folder / "script.txt";
        std::ofstream(file) << script;
        const std::string command = "cd '" + folder.string() + "' && '" + QUOXLE_EXECUTABLE +
                                    "' --headless --seed 3 --data-dir '" +
                                    (folder / "data").string() + "' " + options + " --script '" +
                                    file.string() + "' 2>&1";
        return RunExpectingSuccess(command);
    }

    std::string Stored(const std::string& key) {
        auto store =
            engine::PreferenceStore::OpenFile(folder / "data" / engine::PreferenceStore::FILE_NAME);
        return store->GetString(key);
    }
    float StoredFloat(const std::string& key) {
        auto store =
            engine::PreferenceStore::OpenFile(folder / "data" / engine::PreferenceStore::FILE_NAME);
        return store->GetFloat(key);
    }

    // The summed colour channels of a screenshot's pixel at stage coordinates (540 x 960 pixels).
    int Brightness(const std::string& picture, float x, float y) {
        SDL_Surface* loaded = IMG_Load((folder / picture).string().c_str());
        if (loaded == nullptr) {
            ADD_FAILURE() << "no screenshot " << picture;
            return 0;
        }
        SDL_Surface* surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        const int px = static_cast<int>(270 + x * 0.75f);
        const int py = static_cast<int>(480 - y * 0.75f);
        const Uint8* p = static_cast<const Uint8*>(surface->pixels) + py * surface->pitch + px * 4;
        const int sum = p[0] + p[1] + p[2];
        SDL_FreeSurface(surface);
        return sum;
    }
};

TEST_F(PlayFlowTest, AMedalWinStoresTheGradeTheBestScoreAndThePointsAndCreditsTheChosenReward) {
    // World 1, level 2: a 2-move solution, up the third column then the middle row left.
    const std::string log =
        Play("1-2", std::string(PAGE_READY) + Slide(0, 2, 'U') + Slide(1, 1, 'L') +
                        "wait 3.5\ntap " + HINT_REWARD + "\nwait 1\n");
    const std::string progress = Stored("PlayerProgress");
    EXPECT_NE(progress.find("\"CamLvlSta\":\"1-2:3,\""), std::string::npos) << progress;
    EXPECT_NE(progress.find("\"CamLvlNbM\":\"1-2:2,\""), std::string::npos) << progress;
    // The hint reward: one point more than a new player's 60.
    EXPECT_NE(progress.find("\"HP\":61"), std::string::npos) << progress;
    // World 1's 5 points and the medal's 2.
    EXPECT_NE(log.find("level 1-2 reached state 3, campaign points 7"), std::string::npos) << log;
    EXPECT_NE(Stored("Stats").find("\"Stats-NGP\":1"), std::string::npos);

    // A second medal on the same level offers no reward: the same tap credits nothing.
    Play("1-2", std::string(PAGE_READY) + Slide(0, 2, 'U') + Slide(1, 1, 'L') + "wait 3.5\ntap " +
                    HINT_REWARD + "\nwait 1\n");
    EXPECT_NE(Stored("PlayerProgress").find("\"HP\":61"), std::string::npos)
        << Stored("PlayerProgress");
}

TEST_F(PlayFlowTest, AnAlienInABlackHoleLosesAtOnceWithoutGrading) {
    // World 2, level 1: the alien of the top row's first cell slides down onto the black hole.
    Play("2-1", std::string(PAGE_READY) + Slide(2, 0, 'D') + "wait 2\nscreenshot fall.png\n");
    EXPECT_NE(Stored("Ach").find("\"Ach-NbBl\":1"), std::string::npos) << Stored("Ach");
    EXPECT_NE(Stored("Stats").find("\"Stats-NGP\":0"), std::string::npos) << Stored("Stats");
    EXPECT_EQ(Stored("PlayerProgress").find("2-1:3"), std::string::npos);
}

TEST_F(PlayFlowTest, TheMoveLimitEndsTheGameAsDead) {
    // A 2-move solution allows 4 moves: up and down the third column twice.
    Play("1-2", std::string(PAGE_READY) + Slide(0, 2, 'U') + Slide(0, 2, 'D') + Slide(0, 2, 'U') +
                    Slide(0, 2, 'D') + "wait 1\n");
    EXPECT_FLOAT_EQ(StoredFloat("GameService.Progress.Dead"), 100);
    EXPECT_NE(Stored("Stats").find("\"Stats-NGP\":1"), std::string::npos) << Stored("Stats");
    EXPECT_NE(Stored("PlayerProgress").find("\"CamLvlNbM\":\"1-2:-1,\""), std::string::npos)
        << Stored("PlayerProgress");
}

TEST_F(PlayFlowTest, TheTeleportButtonSendsTheAlienAcrossAndTheLevelIsWon) {
    // World 3, level 1: an alien starts on a teleport; the teleport, then the middle row right.
    Play("3-1", std::string(PAGE_READY) + "tap 0 -420\nwait 1.5\n" + Slide(1, 0, 'R') + "wait 3\n");
    const std::string progress = Stored("PlayerProgress");
    EXPECT_NE(progress.find("\"CamLvlSta\":\"3-1:3,\""), std::string::npos) << progress;
    EXPECT_NE(progress.find("\"CamLvlNbM\":\"3-1:2,\""), std::string::npos) << progress;
}

TEST_F(PlayFlowTest, AHintAfterThreeMovesReplaysTheFirstMoveAndARestartShowsItsArrowsAtOnce) {
    // Three moves off the solution, then a hint: the board goes back to the start and the first
    // solution move is played for the player, so one more move wins in 2.
    Play("1-2", std::string(PAGE_READY) + "screenshot before.png\n" + Slide(0, 2, 'U') +
                    Slide(0, 2, 'D') + Slide(0, 0, 'U') + "tap " + HINT_BUTTON + "\nwait 3.5\n" +
                    Slide(1, 1, 'L') + "wait 3\n");
    std::string progress = Stored("PlayerProgress");
    EXPECT_NE(progress.find("\"HP\":59"), std::string::npos) << progress;
    EXPECT_NE(progress.find("\"CamLvlNbHB\":\"1-2:1,\""), std::string::npos) << progress;
    EXPECT_NE(progress.find("\"CamLvlNbM\":\"1-2:2,\""), std::string::npos) << progress;

    // The next game shows the bought move's arrows from its start; a restart from the pause
    // popup does too, and costs nothing.
    Play("1-2",
         std::string(PAGE_READY) + "screenshot start.png\n" + Slide(1, 0, 'R') + "tap " +
             PAUSE_BUTTON +
             "\nwait 1\ndown 0 -451\nframes 2\nup 0 -451\nwait 1\nscreenshot restarted.png\n");
    // The arrows of the third column's slide are brightest at its top square.
    const engine::Vec2 top = Cell(2, 2);
    const int plain = Brightness("before.png", top.x, top.y);
    EXPECT_GT(Brightness("start.png", top.x, top.y), plain + 100)
        << "no arrow at the next game's start";
    EXPECT_GT(Brightness("restarted.png", top.x, top.y), plain + 100)
        << "no arrow after the restart";
    EXPECT_NE(Stored("PlayerProgress").find("\"HP\":59"), std::string::npos);
}

TEST_F(PlayFlowTest, AChallengeBeatenWithFewerMovesIsImprovedRewardedOnceAndRatedOnce) {
    const std::string creator = "100000000000000001";
    const std::string player = "200000000000000001";
    const std::string date = DateTime::Now().ToIso8601();
    fs::create_directories(folder / "data");
    {
        auto store =
            engine::PreferenceStore::OpenFile(folder / "data" / engine::PreferenceStore::FILE_NAME);
        store->SetString("PlayerId", player);
        store->SetString("PlayerDisplayName", "Tester");
        store->Flush();
    }
    int number = 0;
    {
        auto levels = server::OpenLevelStore(
            "sqlite:" + (folder / "data" / EmbeddedLevelService::DATABASE_FILE_NAME).string());
        levels->CreatePlayer(creator, date);
        levels->CreatePlayer(player, date);
        // World 2's first board with a 4-move solution; 2 moves win it.
        number = levels->InsertLevel(
            {2, 3, 3, ".1. .0...", ".1....0..", "L2R2L2D2", 4, creator, "Creator", date});
    }
    const fs::path file = folder / "challenge.json";
    std::ofstream(file)
        << "{\"N\":" << number
        << ",\"WI\":2,\"NR\":3,\"NC\":3,\"GM\":\".1. .0...\",\"SM\":\".1....0..\",\"S\":"
           "\"L2R2L2D2\",\"CI\":\""
        << creator << "\",\"CN\":\"Creator\",\"CD\":\"" << date << "\",\"RA\":0,\"RN\":0}";
    // The top row left, then the third column down; the hint reward, then the rating at 2.5.
    const std::string win =
        std::string(PAGE_READY) + Slide(2, 0, 'L') + Slide(2, 2, 'D') + "wait 4\n";
    const std::string log =
        PlayOnline(file, win + "screenshot improved.png\ntap " + HINT_REWARD +
                             "\nwait 1\nscreenshot rating.png\ntap 0 -480\nwait 2\n");
    EXPECT_NE(Stored("PlayerProgress").find("\"HP\":61"), std::string::npos)
        << Stored("PlayerProgress") << log;
    {
        auto levels = server::OpenLevelStore(
            "sqlite:" + (folder / "data" / EmbeddedLevelService::DATABASE_FILE_NAME).string());
        const auto level = levels->FindLevel(number);
        ASSERT_TRUE(level.has_value());
        EXPECT_EQ(level->solution, "L2D2");
        EXPECT_EQ(level->solutionUserName.value_or(""), "Tester");
        EXPECT_EQ(level->ratingCount, 1);
        EXPECT_DOUBLE_EQ(level->ratingAverage, 2.5);
    }

    // Won again: no second reward, no second rating.
    PlayOnline(file, win + "tap " + HINT_REWARD + "\nwait 1\ntap 0 -480\nwait 2\n");
    EXPECT_NE(Stored("PlayerProgress").find("\"HP\":61"), std::string::npos)
        << Stored("PlayerProgress");
    auto levels = server::OpenLevelStore(
        "sqlite:" + (folder / "data" / EmbeddedLevelService::DATABASE_FILE_NAME).string());
    EXPECT_EQ(levels->FindLevel(number)->ratingCount, 1);
}

// A preference file of another shape, as a damaged file or another program leaves it: the game
// starts, keeps the file aside, and the player plays and keeps the result.
TEST_F(PlayFlowTest, AStoreOfAnotherShapeIsKeptAsideAndTheGameStartsAndPlays) {
    const char* shapes[] = {
        "CREATE TABLE preferences (key TE, T PRIMARY KEY NOT NULL, value)",
        "CREATE TABLE t (key TEXT, value); CREATE VIEW preferences AS SELECT key, value FROM t",
        "CREATE TABLE preferences (key TEXT, value)",
    };
    for (const char* shape : shapes) {
        fs::remove_all(folder / "data");
        fs::create_directories(folder / "data");
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((folder / "data" / engine::PreferenceStore::FILE_NAME).c_str(), &db),
                  SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, shape, nullptr, nullptr, nullptr), SQLITE_OK) << shape;
        sqlite3_close(db);

        const std::string log = Play(
            "1-2", std::string(PAGE_READY) + Slide(0, 2, 'U') + Slide(1, 1, 'L') + "wait 3.5\n");
        EXPECT_NE(log.find("moved to"), std::string::npos) << shape << "\n" << log;
        EXPECT_EQ(log.find("used before Init"), std::string::npos) << log;
        int copies = 0;
        for (const auto& entry : fs::directory_iterator(folder / "data")) {
            copies += entry.path().filename().string().find(".corrupt-") != std::string::npos;
        }
        EXPECT_EQ(copies, 1) << shape;
        EXPECT_NE(Stored("PlayerProgress").find("\"CamLvlSta\":\"1-2:3,\""), std::string::npos)
            << shape;
    }
}

}  // namespace

namespace {

// Desktop keys: Escape closes the pause popup (play goes on), Enter presses its play button.
TEST_F(PlayFlowTest, EscapeAndEnterCloseThePausePopup) {
    const std::string pauseAndBack = "key escape\nwait 0.8\nscreenshot paused.png\n";
    Play("1-2", std::string(PAGE_READY) + "screenshot playing.png\n" + pauseAndBack +
                    "key escape\nwait 0.8\nscreenshot after-escape.png\n" + pauseAndBack +
                    "key enter\nwait 0.8\nscreenshot after-enter.png\n");
    EXPECT_FALSE(
        engine::Screenshot::Compare(folder / "paused.png", folder / "playing.png", 8, 0.01).matches)
        << "Escape opened no pause popup";
    for (const char* after : {"after-escape.png", "after-enter.png"}) {
        SCOPED_TRACE(after);
        const auto same =
            engine::Screenshot::Compare(folder / after, folder / "playing.png", 8, 0.01);
        EXPECT_TRUE(same.matches) << same.message;
    }
}

}  // namespace
