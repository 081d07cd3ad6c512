#include <signal.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "model/ChallengeLevel.h"
#include "play/PlayTestLevels.h"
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
// taken after it, a challenge win and its reward, or a wheel spin after those make), the store
// holds each game either as before it (no grade, no best score, no game counted) or with all of its
// result, never a mix; each win's reward is there or still owed; a spin is counted only with its
// prize.
TEST_F(UserDataTest, AKillAtAnyStoreChangeOfAGameEndLeavesTheStateBeforeOrTheWholeResult) {
    TempFolder folder;
    const WriterRun full = RunWriter(folder.Path() / "full.sqlite", 0);
    ASSERT_GT(full.nbChanges, 0);
    const char* limit = std::getenv("QUOXLE_KILL_TEST_KILLS");
    const int nbKills = std::min(full.nbChanges, limit != nullptr ? std::atoi(limit) : 30);

    const auto challengeLevel = quoxle_test::MakeLevelOfSolutionLength<ChallengeLevel>(3, 42);
    int nbWholeGames[3] = {};  // kills that left no game, the medal, both games
    for (int i = 0; i < nbKills; ++i) {
        const int killAt = 1 + i * full.nbChanges / nbKills;
        const auto file = folder.Path() / ("kill-" + std::to_string(killAt) + ".sqlite");
        ASSERT_TRUE(RunWriter(file, killAt).killed) << "kill at change " << killAt;
        SCOPED_TRACE("kill at change " + std::to_string(killAt));

        Store = engine::PreferenceStore::OpenFile(file);
        LogCapture log;
        Start();
        EXPECT_EQ(log.Count(LogLevelEnum::Warning) + log.Count(LogLevelEnum::Error), 0u);
        const std::shared_ptr<CampaignLevel> medalLevel = Worlds.CurrentWorld()->GetLevel(2);
        const std::string progress = Store->GetString("PlayerProgress");
        const LevelStateEnum* state = UserDataManager::CampaignLevelState.Find("1-2");
        const int* best = UserDataManager::CampaignLevelNbMoves.Find("1-2");
        const bool isMedalBefore = (state == nullptr || *state == LevelStateEnum::Unresolved) &&
                                   (best == nullptr || *best == -1);
        const bool isMedalWhole =
            state != nullptr && *state == LevelStateEnum::Badged && best != nullptr && *best == 2;
        const int* challengeBest = UserDataManager::ChallengeLevelNbMoves.Find(42);
        const bool isChallengeBefore =
            challengeBest == nullptr && UserDataManager::NbChallengesWon == 0;
        const bool isChallengeWhole = challengeBest != nullptr && *challengeBest == 1 &&
                                      UserDataManager::NbChallengesWon == 1;
        EXPECT_TRUE((isMedalBefore || isMedalWhole) && (isChallengeBefore || isChallengeWhole))
            << progress;
        EXPECT_EQ(UserDataManager::NbOfGamesPlayed, int{isMedalWhole} + int{isChallengeWhole});

        // Each reward is there or owed, and everything comes in order: the medal, its reward
        // (a hint), the challenge, its reward (a play ticket), the spin (a hint with its count).
        const bool hasSpun = UserDataManager::WheelNbTriesToday == 1;
        const int medalRewards =
            UserDataManager::HintPoints - Config::INITIAL_HINT_POINTS - hasSpun;
        const int challengeRewards =
            UserDataManager::DeparturePermitPoints - Config::INITIAL_DEPARTURE_PERMIT_POINTS;
        EXPECT_TRUE(medalRewards == 0 || medalRewards == 1) << medalRewards;
        EXPECT_TRUE(challengeRewards == 0 || challengeRewards == 1) << challengeRewards;
        EXPECT_EQ(UserDataManager::HadRewardForChallengeLevel(*challengeLevel),
                  challengeRewards == 1);
        const bool steps[] = {isMedalWhole, medalRewards == 1, isChallengeWhole,
                              challengeRewards == 1, hasSpun};
        for (size_t step = 1; step < std::size(steps); ++step) {
            EXPECT_TRUE(!steps[step] || steps[step - 1]) << "step " << step << ": " << progress;
        }
        EXPECT_EQ(UserDataManager::IsRewardOwed(*medalLevel), isMedalWhole && medalRewards == 0)
            << progress;
        EXPECT_EQ(UserDataManager::IsRewardOwed(*challengeLevel),
                  isChallengeWhole && challengeRewards == 0)
            << progress;
        ++nbWholeGames[int{isMedalWhole} + int{isChallengeWhole}];
        EncryptedPreferences::Exit();
        Store.reset();
    }
    // The kills fell on both sides of each game's commit.
    EXPECT_GT(nbWholeGames[0], 0);
    EXPECT_GT(nbWholeGames[1], 0);
    EXPECT_GT(nbWholeGames[2], 0);
}

}  // namespace
