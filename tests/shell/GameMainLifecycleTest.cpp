/*
 * Runs the whole game headless on a store in a temporary folder and checks what has reached the
 * store file when the game quits, goes to the background or gets back a store that was held. Time
 * is advanced by running frames, and posted input and SDL events are each followed by a frame that
 * handles them. The Committed functions read the file over a separate SQLite connection, which
 * sees none of the game's uncommitted writes. OtherInstance plays a second running game by holding
 * the lock file from a forked process.
 */
#include <SDL.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <random>
#include <string>

#include "engine/Application.h"
#include "engine/PreferenceStore.h"
#include "engine/Resources.h"
#include "menus/MainMenuPage.h"
#include "model/Config.h"
#include "shell/GameMain.h"
#include "shell/NavigationManager.h"
#include "userdata/UserDataManager.h"

namespace {

namespace fs = std::filesystem;

// What another process would find in the store file right now: only committed values.
std::optional<int> CommittedInt(const fs::path& file, const char* key) {
    sqlite3* db = nullptr;
    std::optional<int> value;
    // Read-only opening does not create a missing file, so that case, like a missing table or key,
    // leaves the value empty.
    if (sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM preferences WHERE key = ?1", -1, &statement,
                               nullptr) == SQLITE_OK) {
            sqlite3_bind_text(statement, 1, key, -1, SQLITE_STATIC);
            if (sqlite3_step(statement) == SQLITE_ROW)
                value = sqlite3_column_int(statement, 0);
        }
        // The statement has to go before the connection, since sqlite3_close refuses while one is
        // unfinalized. Both calls accept null, which covers a failed open or prepare.
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return value;
}

// Works like CommittedInt for a floating-point value; nullopt means no committed row or a file
// that could not be read.
std::optional<double> CommittedReal(const fs::path& file, const char* key) {
    sqlite3* db = nullptr;
    std::optional<double> value;
    if (sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM preferences WHERE key = ?1", -1, &statement,
                               nullptr) == SQLITE_OK) {
            sqlite3_bind_text(statement, 1, key, -1, SQLITE_STATIC);
            if (sqlite3_step(statement) == SQLITE_ROW)
                value = sqlite3_column_double(statement, 0);
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return value;
}

TEST(GameMainLifecycleTest, QuittingWithTheSettingsOpenKeepsAMovedVolume) {
    const fs::path folder =
        fs::temp_directory_path() / ("quoxle-lifecycle-" + std::to_string(std::random_device()()));
    engine::Resources::SetRoot(QUOXLE_ASSETS_DIR);
    engine::ApplicationSettings settings;
    settings.headless = true;
    settings.offline = true;
    settings.seed = 3;
    {
        // The inner scope destroys the game and the application before the folder is removed.
        engine::Application application(settings);
        ShellOptions options;
        options.headless = true;
        options.offline = true;
        options.dataDir = folder;
        options.serverUrl = "http://127.0.0.1:9/";
        GameMain game(application, options);
        game.Start();
        const fs::path file = game.GetStore()->File();
        const auto frames = [&application](float seconds) {
            for (float t = 0; t < seconds; t += engine::Application::HEADLESS_FRAME_TIME)
                application.RunFrame(engine::Application::HEADLESS_FRAME_TIME);
        };
        // Each input gets a frame of its own, so a press has been handled before the move or
        // release that follows it.
        const auto input = [&application](engine::InputEvent::Type type, engine::Vec2 at) {
            application.PostInput(engine::InputEvent{.type = type, .position = at});
            application.RunFrame(engine::Application::HEADLESS_FRAME_TIME);
        };
        // Gives the start-up time to reach the main menu; the cast below yields null if another
        // page is still current.
        frames(2.5f);
        auto menu = std::dynamic_pointer_cast<MainMenuPage>(NavigationManager::GetCurrentPage());
        ASSERT_NE(menu, nullptr);
        const engine::Vec2 gear = menu->GetSettingsButton()->LocalToStage({0, 0});
        input(engine::InputEvent::Type::TouchDown, gear);
        input(engine::InputEvent::Type::TouchUp, gear);
        frames(1);
        ASSERT_NE(menu->GetSettingsPopup(), nullptr);
        // The sound slider's thumb to the left end: no sound.
        const UISlider& slider = *menu->GetSettingsPopup()->GetSoundSlider();
        const engine::Vec2 thumb = slider.GetThumb()->LocalToStage({0, 0});
        // Half the track's width left of the slider's origin, plus 1 to stay just inside the
        // track: a width of 200 gives x = -99. The volume must still come out as 0.
        const float left = slider.LocalToStage({-slider.GetTrack()->GetWidth() / 2 + 1, 0}).x;
        input(engine::InputEvent::Type::TouchDown, thumb);
        input(engine::InputEvent::Type::TouchMove, {left, thumb.y});
        input(engine::InputEvent::Type::TouchUp, {left, thumb.y});
        ASSERT_FLOAT_EQ(Config::SoundVolume, 0);
        // The popup is still open here, so the new volume must reach the file without the player
        // ever closing the settings.
        game.Shutdown();
        EXPECT_EQ(CommittedReal(file, "SoundVolume"), std::optional<double>(0));
    }
    fs::remove_all(folder);
}

TEST(GameMainLifecycleTest, BackgroundTerminatingAndClosingCommitThePlayersStore) {
    const fs::path folder =
        fs::temp_directory_path() / ("quoxle-lifecycle-" + std::to_string(std::random_device()()));
    engine::Resources::SetRoot(QUOXLE_ASSETS_DIR);
    engine::ApplicationSettings settings;
    settings.headless = true;
    settings.offline = true;
    settings.seed = 3;
    {
        engine::Application application(settings);
        ShellOptions options;
        options.headless = true;
        options.offline = true;
        options.dataDir = folder;
        // Nothing listens there; the embedded service is not started.
        options.serverUrl = "http://127.0.0.1:9/";
        GameMain game(application, options);
        game.Start();
        const fs::path file = game.GetStore()->File();
        for (Uint32 type : {SDL_APP_WILLENTERBACKGROUND, SDL_APP_TERMINATING, SDL_QUIT}) {
            // The event types differ, so a value left by the previous round cannot pass for this
            // round's.
            const int probe = static_cast<int>(type);
            game.GetStore()->SetInt("LifecycleProbe", probe);
            // SetInt alone must not commit; otherwise the check after the event would prove
            // nothing.
            EXPECT_NE(CommittedInt(file, "LifecycleProbe"), probe);
            SDL_Event event{};
            event.type = type;
            ASSERT_EQ(SDL_PushEvent(&event), 1);
            application.RunFrame(engine::Application::HEADLESS_FRAME_TIME);
            EXPECT_EQ(CommittedInt(file, "LifecycleProbe"), probe) << "event " << type;
            EXPECT_TRUE(application.GetAudio().IsSuspended());
        }
        game.Shutdown();
    }
    fs::remove_all(folder);
}

// What another process would find under a text key of the store file right now.
std::optional<std::string> CommittedText(const fs::path& file, const char* key) {
    sqlite3* db = nullptr;
    std::optional<std::string> value;
    if (sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM preferences WHERE key = ?1", -1, &statement,
                               nullptr) == SQLITE_OK) {
            sqlite3_bind_text(statement, 1, key, -1, SQLITE_STATIC);
            // The text belongs to the statement and is gone after finalize, so it is copied into
            // the string here.
            if (sqlite3_step(statement) == SQLITE_ROW)
                value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return value;
}

// A second process holding a store's instance lock, as a running game does, until it quits.
class OtherInstance {
public:
    explicit OtherInstance(const fs::path& lockFile) {
        // The child reports over ready whether it got the lock; the parent ends it by closing
        // quit. If a pipe or the fork fails, IsHolding stays false.
        int ready[2];
        int quit[2];
        if (pipe(ready) != 0 || pipe(quit) != 0)
            return;
        _pid = fork();
        if (_pid == 0) {
            // Only calls a forked child of a threaded process may make.
            const int fd = open(lockFile.c_str(), O_RDWR | O_CREAT, 0644);
            // LOCK_NB makes a lock already held elsewhere answer n at once instead of blocking.
            // The lock lasts as long as the child keeps fd open.
            const char held = fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0 ? 'y' : 'n';
            (void)!write(ready[1], &held, 1);
            // Without this the child would itself hold a write end of the pipe, and the read below
            // would never see its end.
            close(quit[1]);
            char byte;
            (void)!read(quit[0], &byte, 1);  // until the test closes its end
            // _exit skips the exit handlers and buffered output copied from the test process.
            _exit(0);
        }
        // With the parent's copy closed, a child that dies before writing makes the read below
        // return 0 instead of hanging.
        close(ready[1]);
        close(quit[0]);
        _quit = quit[1];
        char held = 'n';
        _isHolding = _pid > 0 && read(ready[0], &held, 1) == 1 && held == 'y';
        close(ready[0]);
    }
    ~OtherInstance() { Quit(); }
    OtherInstance(const OtherInstance&) = delete;
    OtherInstance& operator=(const OtherInstance&) = delete;

    bool IsHolding() const { return _isHolding; }
    // Closing the pipe ends the child's read, and waitpid returns once it has exited and its lock
    // is free. Resetting both fields to -1 lets the destructor call this again without effect.
    void Quit() {
        if (_quit >= 0)
            close(_quit);
        _quit = -1;
        if (_pid > 0)
            waitpid(_pid, nullptr, 0);
        _pid = -1;
    }

private:
    pid_t _pid = -1;
    int _quit = -1;
    bool _isHolding = false;
};

// Another instance of the game, a second process, holds the store: the player is told, and what
// this run earns is written as soon as that one has gone (it saved nothing meanwhile).
TEST(GameMainLifecycleTest, AStoreHeldByAnotherInstanceIsToldOnScreenAndSavedOnceItIsFree) {
    const fs::path folder =
        fs::temp_directory_path() / ("quoxle-held-" + std::to_string(std::random_device()()));
    const fs::path file = folder / engine::PreferenceStore::FILE_NAME;
    // The store is opened only for this statement, so this process has let go of it before the
    // other one asks for the lock.
    engine::PreferenceStore::OpenFile(file)->SetString("PlayerId", "p-1");
    // The lock every running instance takes beside its store.
    OtherInstance otherInstance(file.string() + ".lock");
    ASSERT_TRUE(otherInstance.IsHolding());

    engine::Resources::SetRoot(QUOXLE_ASSETS_DIR);
    engine::ApplicationSettings settings;
    settings.headless = true;
    settings.offline = true;
    settings.seed = 3;
    {
        engine::Application application(settings);
        ShellOptions options;
        options.headless = true;
        options.offline = true;
        options.dataDir = folder;
        options.serverUrl = "http://127.0.0.1:9/";
        GameMain game(application, options);
        game.Start();
        application.RunFrame(engine::Application::HEADLESS_FRAME_TIME);
        ASSERT_NE(game.GetStoreNotice(), nullptr);
        EXPECT_TRUE(game.GetStoreNotice()->IsVisible());
        EXPECT_EQ(game.GetStoreNotice()->ShownKey(), "store_not_saving");

        UserDataManager::AddHintPoints(1);  // a reward, saved at once as far as the game knows
        for (int i = 0; i < 200; ++i)
            application.RunFrame(engine::Application::HEADLESS_FRAME_TIME);
        EXPECT_EQ(CommittedText(file, "PlayerProgress"), std::nullopt);

        // Quit returns only after the other process is gone, so the lock is free for the frames
        // that follow.
        otherInstance.Quit();
        for (int i = 0; i < 200; ++i)
            application.RunFrame(engine::Application::HEADLESS_FRAME_TIME);
        const std::optional<std::string> progress = CommittedText(file, "PlayerProgress");
        ASSERT_TRUE(progress.has_value());
        // The reward was earned while nothing could be saved; finding it here shows it was kept
        // and written later.
        EXPECT_NE(progress->find("\"HP\":61,"), std::string::npos) << *progress;
        EXPECT_EQ(game.GetStoreNotice()->ShownKey(), "store_saved_again");
        // The notice of success has to hide by itself within these frames.
        for (int i = 0; i < 200; ++i)
            application.RunFrame(engine::Application::HEADLESS_FRAME_TIME);
        EXPECT_FALSE(game.GetStoreNotice()->IsVisible());
        game.Shutdown();
    }
    fs::remove_all(folder);
}

}  // namespace
