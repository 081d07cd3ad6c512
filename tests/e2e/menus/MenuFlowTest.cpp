#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "engine/PreferenceStore.h"
#include "support/CommandRun.h"
#include "userdata/EncryptedPreferences.h"

namespace {

namespace fs = std::filesystem;

// Stage coordinates of what the scripts touch (a 540 x 960 window: the screen is 720 x 1280).
constexpr const char* PLAY_BUTTON = "0 -225";
constexpr const char* SETTINGS_BUTTON = "0 -425";
constexpr const char* ABOUT_BUTTON = "300 580";
constexpr const char* WHEEL_SPIN = "0 -300";
constexpr const char* WHEEL_CLOSE = "0 -450";
constexpr const char* WORLD_1 = "0 320";
constexpr const char* WORLD_2 = "0 0";
constexpr const char* WORLD_3 = "0 -320";
constexpr const char* LANGUAGE_BUTTON = "0 -110";
constexpr const char* COLORBLIND_BUTTON = "90 -280";
constexpr const char* OK_BUTTON = "0 -420";
// The title page's buttons have grown; the about button slides in later.
constexpr const char* MENU_READY = "wait 0.9\n";
constexpr const char* ABOUT_READY = "wait 1.3\n";
// A page change and the popup's opening.
constexpr const char* PAGE_READY = "wait 1\n";

constexpr const char* WHEEL_OPENED = "Wheel last play date : ";

class MenuFlowTest : public ::testing::Test {
protected:
    fs::path folder;

    void SetUp() override {
        std::random_device random;
        folder = fs::temp_directory_path() / ("quoxle-menus-" + std::to_string(random()));
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // Runs the game on the test's data folder; returns what it wrote.
    std::string Run(const std::string& script, const std::string& options = "") {
        const fs::path file = folder / "script.txt";
        std::ofstream(file) << script;
        const std::string command = "cd '" + folder.string() + "' && '" + QUOXLE_EXECUTABLE +
                                    "' --headless --seed 7 --offline --data-dir '" +
                                    (folder / "data").string() + "' " + options + " --script '" +
                                    file.string() + "' 2>&1";
        return RunExpectingSuccess(command);
    }

    std::unique_ptr<engine::PreferenceStore> OpenStore() {
        return engine::PreferenceStore::OpenFile(folder / "data" /
                                                 engine::PreferenceStore::FILE_NAME);
    }
    std::string Stored(const std::string& key) { return OpenStore()->GetString(key); }

    // A won level leaves a campaign state: from then on play leads to the world map. Its medal's
    // reward is taken (a build ticket), or the map would offer it first.
    void WinLevelTwo() {
        const std::string log =
            Run("wait 1.5\ndrag 210 -175 210 -25 0.2\nwait 0.6\ndrag 0 35 -150 35 0.2\nwait 4\n"
                "tap 0 -447\nwait 0.5\n",
                "--level 1-2");
        ASSERT_NE(log.find("level 1-2 reached state 3"), std::string::npos) << log;
        ASSERT_NE(Stored("PlayerProgress").find("\"LanPP\":26,"), std::string::npos);
    }

    // The summed colour channels of a screenshot's pixel at stage coordinates.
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

    static size_t Count(const std::string& log, const std::string& text) {
        size_t count = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++count;
        return count;
    }
    // Whether first is written before second (both written).
    static bool Before(const std::string& log, const std::string& first,
                       const std::string& second) {
        const size_t a = log.find(first);
        const size_t b = log.find(second);
        return a != std::string::npos && b != std::string::npos && a < b;
    }
    // A finger held on a spot while a screenshot is taken, then lifted.
    static std::string Hold(const char* at, const std::string& picture) {
        return std::string("down ") + at + "\nframes 1\nscreenshot " + picture + "\nup " + at +
               "\nframes 2\n";
    }
};

TEST_F(MenuFlowTest, TheFirstStartsPlayButtonGoesStraightIntoLevelOneOfWorldOne) {
    const std::string log =
        Run(std::string(MENU_READY) + "screenshot title.png\ntap " + PLAY_BUTTON + "\nwait 1\n");
    EXPECT_NE(log.find("First game: level 1-1"), std::string::npos) << log;
    EXPECT_EQ(log.find(WHEEL_OPENED), std::string::npos) << "the world map was opened";
}

TEST_F(MenuFlowTest, TheWorldMapOpensWorldsOnTouchDownOrUpAndOpensTheWheelOncePerDay) {
    WinLevelTwo();

    // First visit of the day: the wheel. A spin closed halfway still counts and pays.
    std::string log = Run(std::string(MENU_READY) + "tap " + PLAY_BUTTON + "\n" + PAGE_READY +
                          "screenshot wheel-before.png\ntap " + WHEEL_SPIN +
                          "\nwait 1\nscreenshot wheel-during.png\ntap " + WHEEL_CLOSE +
                          "\nwait 0.5\n" + Hold(WORLD_2, "world-2-held.png"));
    EXPECT_EQ(log.find("First game"), std::string::npos) << log;
    EXPECT_EQ(Count(log, WHEEL_OPENED), 1u) << log;
    const std::string wheel = Stored("Wheel");
    EXPECT_NE(wheel.find("\"Wheel-NTT\":1"), std::string::npos) << wheel;
    const std::string progress = Stored("PlayerProgress");
    const bool hint = progress.find("\"HP\":61") != std::string::npos;
    const bool ticket = progress.find("\"DepPP\":101") != std::string::npos;
    ASSERT_TRUE(hint != ticket) << "this seed's spin should win exactly one prize: " << progress;
    // World 2 acts when the finger lifts: after the screenshot taken while it was held.
    EXPECT_TRUE(Before(log, "world-2-held.png", "World map: world 2 chosen")) << log;

    // Second visit the same day: no wheel. World 1 acts as the finger goes down.
    log = Run(std::string(MENU_READY) + "tap " + PLAY_BUTTON + "\n" + PAGE_READY +
              "screenshot map.png\n" + Hold(WORLD_1, "world-1-held.png"));
    EXPECT_EQ(log.find(WHEEL_OPENED), std::string::npos) << log;
    EXPECT_TRUE(Before(log, "World map: world 1 chosen", "world-1-held.png")) << log;

    // Another day (the stored day changed): the wheel again, with its spin. World 3 acts on lift.
    {
        auto store = OpenStore();
        EncryptedPreferences::Init(*store, IntegrityKeys());
        const int day = std::stoi(wheel.substr(wheel.find(':') + 1));
        EncryptedPreferences::SetString(
            "Wheel",
            "{\"Wheel-LPD\":" + std::to_string(day == 1 ? 2 : day - 1) + ",\"Wheel-NTT\":1}");
        store->Flush();
        EncryptedPreferences::Exit();
    }
    log = Run(std::string(MENU_READY) + "tap " + PLAY_BUTTON + "\n" + PAGE_READY +
              "screenshot wheel-again.png\ntap " + WHEEL_CLOSE + "\nwait 0.5\n" +
              Hold(WORLD_3, "world-3-held.png"));
    // Opening it marks nothing: the stored day stays the last spin's.
    const int day = std::stoi(wheel.substr(wheel.find(':') + 1));
    EXPECT_NE(log.find(std::string(WHEEL_OPENED) + std::to_string(day == 1 ? 2 : day - 1) +
                       ", Nb tries today : 0"),
              std::string::npos)
        << log;
    EXPECT_TRUE(Before(log, "world-3-held.png", "World map: world 3 chosen")) << log;
}

TEST_F(MenuFlowTest, SettingsSurviveARestartFrenchRebuildsTheMenuAndBackClosesTheQuitBox) {
    const std::string log =
        Run(std::string(MENU_READY) + "tap " + SETTINGS_BUTTON +
            "\nwait 1\nscreenshot settings-en.png\n"
            // Music from 0.3 to half its 0.5 cap; sound from 1 to a quarter.
            "drag 48 228 0 228 0.3\nwait 0.3\ndrag 240 5 -120 5 0.3\nwait 0.3\n"
            "tap " +
            COLORBLIND_BUTTON + "\nwait 0.6\ntap " + LANGUAGE_BUTTON +
            "\nwait 0.6\nscreenshot settings-fr.png\ntap " + OK_BUTTON + "\nwait 0.6\n" +
            MENU_READY + ABOUT_READY + "tap " + ABOUT_BUTTON +
            "\nwait 1\nscreenshot about-fr.png\n"
            "key escape\nwait 0.5\nkey escape\nwait 0.6\nscreenshot quit-fr.png\n"
            "key escape\nwait 0.3\nscreenshot quit-closed.png\n");
    {
        auto store = OpenStore();
        EXPECT_FLOAT_EQ(store->GetFloat("MusicVolume"), 0.25f);
        EXPECT_FLOAT_EQ(store->GetFloat("SoundVolume"), 0.25f);
        EXPECT_EQ(store->GetInt("ColorblindMode"), 1);
        EXPECT_EQ(store->GetString("Language"), "fr");
    }
    // The box's white panel is there, then gone: back closed it, and the game did not quit.
    EXPECT_GT(Brightness("quit-fr.png", -270, 150), 600);
    EXPECT_LT(Brightness("quit-closed.png", -270, 150), 400);

    // After a restart the sliders start where they were left: OK stores the same values again.
    Run(std::string(MENU_READY) + "tap " + SETTINGS_BUTTON +
        "\nwait 1\nscreenshot settings-restarted.png\ntap " + OK_BUTTON + "\nwait 0.5\n");
    auto store = OpenStore();
    EXPECT_FLOAT_EQ(store->GetFloat("MusicVolume"), 0.25f);
    EXPECT_FLOAT_EQ(store->GetFloat("SoundVolume"), 0.25f);
    EXPECT_EQ(store->GetInt("ColorblindMode"), 1);
    EXPECT_EQ(store->GetString("Language"), "fr");
}

}  // namespace
