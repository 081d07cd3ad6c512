#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>

#include "support/TempFolder.h"
#include "userdata/UserDataFixture.h"

extern char** environ;

namespace {

using quoxle_test::TempFolder;
using quoxle_test::UserDataTest;

// Starts the writer on the store file and kills it with SIGKILL after the delay; returns the last
// hint point count it reported as saved (0 when it reported none).
int RunWriterAndKill(const std::filesystem::path& storeFile, std::chrono::microseconds delay) {
    int output[2];
    EXPECT_EQ(pipe(output), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    std::string writer = QUOXLE_PROGRESS_CRASH_WRITER;
    std::string file = storeFile.string();
    char* argv[] = {writer.data(), file.data(), nullptr};
    pid_t pid = 0;
    EXPECT_EQ(posix_spawn(&pid, writer.c_str(), &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(output[1]);

    std::this_thread::sleep_for(delay);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    std::string reported;
    char buffer[4096];
    for (ssize_t n; (n = read(output[0], buffer, sizeof buffer)) > 0;) {
        reported.append(buffer, static_cast<size_t>(n));
    }
    close(output[0]);
    size_t lastEnd = reported.rfind('\n');
    if (lastEnd == std::string::npos) {
        return 0;
    }
    size_t lastStart = reported.rfind('\n', lastEnd - 1);
    lastStart = lastStart == std::string::npos ? 0 : lastStart + 1;
    return std::stoi(reported.substr(lastStart, lastEnd - lastStart));
}

// A process killed at random points while it keeps saving leaves a store that opens and holds a
// state it had committed: every record passes its integrity check, the progress is at least what
// the writer had reported saved, and the games counter, saved after the points in each step, falls
// behind them by at most the one step in flight at each kill.
TEST_F(UserDataTest, KilledWhileSavingLeavesTheLastCommittedState) {
    const char* kills = std::getenv("QUOXLE_CRASH_TEST_KILLS");
    int nbKills = kills != nullptr ? std::atoi(kills) : 40;
    TempFolder folder;
    auto file = folder.Path() / "prefs.sqlite";
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> delayMicroseconds(1000, 150000);
    int previousHintPoints = Config::INITIAL_HINT_POINTS;
    int previousLag = 0;

    for (int kill = 0; kill < nbKills; ++kill) {
        int reportedHintPoints =
            RunWriterAndKill(file, std::chrono::microseconds(delayMicroseconds(random)));

        Store = engine::PreferenceStore::OpenFile(file);
        LogCapture log;
        Start();
        for (const char* key : {"PlayerProgress", "Stats", "Ach", "Wheel"}) {
            if (Store->HasKey(key)) {
                EXPECT_FALSE(EncryptedPreferences::GetString(key).empty())
                    << key << " after kill " << kill;
            }
        }
        EXPECT_EQ(log.Count(LogLevelEnum::Error) + log.Count(LogLevelEnum::Warning), 0u)
            << "kill " << kill;
        int steps = UserDataManager::HintPoints - Config::INITIAL_HINT_POINTS;
        EXPECT_GE(UserDataManager::HintPoints, std::max(reportedHintPoints, previousHintPoints))
            << "kill " << kill;
        int lag = steps - UserDataManager::NbOfGamesPlayed;
        EXPECT_GE(lag, previousLag) << "kill " << kill;
        EXPECT_LE(lag, previousLag + 1) << "kill " << kill;
        previousLag = lag;
        previousHintPoints = UserDataManager::HintPoints;
        EncryptedPreferences::Exit();
        Store.reset();
    }
    EXPECT_GT(previousHintPoints, Config::INITIAL_HINT_POINTS);
}

}  // namespace
