#include <signal.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/TempFolder.h"
#include "userdata/UserDataFixture.h"

namespace {

using quoxle_test::TempFolder;
using quoxle_test::UserDataTest;

struct WriterRun {
    bool killed = false;
    int nbChanges = -1;  // printed by a run that was not killed
};

WriterRun RunWriter(const std::filesystem::path& file, int killAt) {
    std::string command = std::string("exec '") + QUOXLE_GAME_END_KILL_WRITER + "' '" +
                          file.string() + "' " + std::to_string(killAt);
    WriterRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        ADD_FAILURE() << "cannot start " << command;
        return run;
    }
    char line[64] = {};
    bool printed = std::fgets(line, sizeof line, pipe) != nullptr;
    int status = pclose(pipe);
    run.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    if (printed && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        run.nbChanges = std::atoi(line);
    }
    return run;
}

// The end of a game is one unit on disk: killed at any file change it makes (or that the reward
// taken after it or a wheel spin after that makes), the store holds either the state before the
// game (no grade, no best score, no game counted) or all of its result (the medal, its best score
// and the game counted), never a mix; the medal's reward is there or still owed; a spin is counted
// only with its prize.
TEST_F(UserDataTest, AKillAtAnyStoreChangeOfAGameEndLeavesTheStateBeforeOrTheWholeResult) {
    TempFolder folder;
    const WriterRun full = RunWriter(folder.Path() / "full.sqlite", 0);
    ASSERT_GT(full.nbChanges, 0);
    const char* limit = std::getenv("QUOXLE_KILL_TEST_KILLS");
    const int nbKills = std::min(full.nbChanges, limit != nullptr ? std::atoi(limit) : 30);

    int nbBefore = 0;
    int nbWhole = 0;
    for (int i = 0; i < nbKills; ++i) {
        const int killAt = 1 + i * full.nbChanges / nbKills;
        const auto file = folder.Path() / ("kill-" + std::to_string(killAt) + ".sqlite");
        ASSERT_TRUE(RunWriter(file, killAt).killed) << "kill at change " << killAt;

        Store = engine::PreferenceStore::OpenFile(file);
        LogCapture log;
        Start();
        EXPECT_EQ(log.Count(LogLevelEnum::Warning) + log.Count(LogLevelEnum::Error), 0u)
            << "kill at change " << killAt;
        const LevelStateEnum* state = UserDataManager::CampaignLevelState.Find("1-2");
        const int* best = UserDataManager::CampaignLevelNbMoves.Find("1-2");
        const bool isBefore = (state == nullptr || *state == LevelStateEnum::Unresolved) &&
                              (best == nullptr || *best == -1) &&
                              UserDataManager::NbOfGamesPlayed == 0;
        const bool isWhole = state != nullptr && *state == LevelStateEnum::Badged &&
                             best != nullptr && *best == 2 && UserDataManager::NbOfGamesPlayed == 1;
        // The reward comes after the whole result, the spin after the reward, and a spin counted
        // has its prize.
        const int hintPoints = UserDataManager::HintPoints;
        const bool hasSpun = UserDataManager::WheelNbTriesToday == 1;
        EXPECT_TRUE(hintPoints == Config::INITIAL_HINT_POINTS ||
                    (isWhole && hintPoints == Config::INITIAL_HINT_POINTS + 1 + hasSpun))
            << "kill at change " << killAt << ": " << hintPoints << " spun " << hasSpun;
        // The medal's reward is there, or still owed.
        const bool isOwed =
            UserDataManager::CampaignLevelsRewardOwed == std::vector<std::string>{"1-2"};
        EXPECT_EQ(isOwed, isWhole && hintPoints == Config::INITIAL_HINT_POINTS)
            << "kill at change " << killAt << ": " << Store->GetString("PlayerProgress");
        EXPECT_TRUE(isBefore || isWhole)
            << "kill at change " << killAt << ": " << Store->GetString("PlayerProgress")
            << " games " << UserDataManager::NbOfGamesPlayed;
        nbBefore += isBefore;
        nbWhole += isWhole;
        EncryptedPreferences::Exit();
        Store.reset();
    }
    // The kills fell on both sides of the game's commit.
    EXPECT_GT(nbBefore, 0);
    EXPECT_GT(nbWhole, 0);
}

}  // namespace
