#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "e2e/LevelServiceProcess.h"
#include "engine/PreferenceStore.h"
#include "model/DateTime.h"
#include "model/LenientJson.h"
#include "network/FaultProxy.h"
#include "server/LevelStoreFactory.h"
#include "solver/LevelSolver.h"
#include "support/CommandRun.h"
#include "support/KeptScreenshots.h"
#include "userdata/UserDataManager.h"

namespace {

namespace fs = std::filesystem;

// Squares of the 4 x 6 board of world 3 (stage points): columns 0 and 3, rows 0 to 5.
// The creator makes, on the editor tab of world 3, two ships of each of two colours in columns 0
// and 3, a black hole in column 1 and two teleports in the top corners. The shuffle pushes
// column 0 up four times (a row slide onto the black hole in between is refused) and column 3
// up once: its reversal, the posted solution, takes five moves, where column 3 down and column 0
// up twice win in three. The test is won with the five recorded moves, which keeps them.
// The painting step's instruction stands over the bottom bar: a touch on it sends it away first.
// Along the way: a third teleport painted and taken back with the undo button, a shuffle move
// taken back too, the back key's question on the shuffle answered "No" with the back key, and a
// first post that the service's proxy answers 503: the box closes onto the publishing form,
// whose publish button then posts the level.
const char* const CREATOR_SCRIPT =
    "wait 3\n"
    "tap 240 416\n"
    "wait 1.5\n"
    "tap 169 -227\n"
    "wait 3\n"
    "tap 0 -275\n"
    "wait 3.5\n"
    "screenshot journey-editor-size.png\n"
    "tap 282 -552\n"
    "wait 2\n"
    "tap 200 -478\n"
    "wait 0.5\n"
    "tap 120 -552\n"
    "wait 1\n"
    "screenshot journey-editor-toolbox.png\n"
    "tap -160 200\n"
    "wait 1\n"
    "tap -228 -281\n"
    "tap -228 -130\n"
    "tap 120 -552\n"
    "wait 1\n"
    "tap 0 200\n"
    "wait 1\n"
    "tap 228 -281\n"
    "tap 228 -130\n"
    "tap 120 -552\n"
    "wait 1\n"
    "tap 0 -205\n"
    "wait 1\n"
    "tap -76 174\n"
    "tap 120 -552\n"
    "wait 1\n"
    "tap 150 -205\n"
    "wait 1\n"
    "tap -228 476\n"
    "tap 228 476\n"
    "tap 228 325\n"
    "wait 0.5\n"
    "tap 282 -427\n"
    "wait 1\n"
    "screenshot journey-editor.png\n"
    "tap 282 -552\n"
    "wait 2\n"
    "drag -228 -130 -228 40 0.3\n"
    "wait 0.6\n"
    "drag -228 22 -228 190 0.3\n"
    "wait 0.6\n"
    "drag -228 174 -60 174 0.3\n"
    "wait 0.6\n"
    "drag 228 -130 228 40 0.3\n"
    "wait 0.6\n"
    "drag -228 174 -228 340 0.3\n"
    "wait 0.6\n"
    "drag -228 325 -228 490 0.3\n"
    "wait 0.6\n"
    "drag 228 22 228 190 0.3\n"
    "wait 0.6\n"
    "tap 282 -427\n"
    "wait 1\n"
    "key escape\n"
    "wait 0.5\n"
    "screenshot journey-editor-leave.png\n"
    "key escape\n"
    "wait 3\n"
    "screenshot journey-editor-shuffle.png\n"
    "tap 282 -552\n"
    "wait 2\n"
    "screenshot journey-editor-test.png\n"
    "drag -228 325 -228 160 0.3\n"
    "wait 0.6\n"
    "drag -228 325 -228 160 0.3\n"
    "wait 0.6\n"
    "drag 228 22 228 -140 0.3\n"
    "wait 0.6\n"
    "drag -228 325 -228 160 0.3\n"
    "wait 0.6\n"
    "drag -228 325 -228 160 0.3\n"
    "wait 3\n"
    "screenshot journey-editor-publish.png\n"
    "tap 184 -447\n"
    "wait 2\n"
    "screenshot journey-editor-post-failed.png\n"
    "tap 0 -275\n"
    "wait 2\n"
    "tap 184 -447\n"
    "wait 2\n"
    "screenshot journey-editor-published.png\n"
    "tap -125 -300\n"
    "wait 3\n"
    "screenshot journey-my-created.png\n";

// The second player finds the level in world 3's recent list, opens its summary and then the
// preview (where a slide does nothing), unlocks it with a play ticket, wins in three moves,
// takes the hint reward, rates the level 4 and looks at the levels they unlocked.
const char* const PLAYER_SCRIPT =
    "wait 3\n"
    "tap 0 416\n"
    "wait 1.5\n"
    "tap 170 -225\n"
    "wait 3\n"
    "tap 0 -275\n"
    "wait 2\n"
    "screenshot journey-challenge-list.png\n"
    "tap 0 206\n"
    "wait 1.5\n"
    "tap 194 -451\n"
    "wait 1.5\n"
    "drag -228 325 -228 160 0.3\n"
    "wait 1\n"
    "screenshot journey-preview.png\n"
    "tap 282 -552\n"
    "wait 2\n"
    "drag 228 22 228 -140 0.3\n"
    "wait 0.6\n"
    "drag -228 22 -228 190 0.3\n"
    "wait 0.6\n"
    "drag -228 22 -228 190 0.3\n"
    "wait 4\n"
    "screenshot journey-result-reward.png\n"
    "tap 184 -447\n"
    "wait 1\n"
    "drag 0 -354 144 -354 0.3\n"
    "wait 0.3\n"
    "screenshot journey-result.png\n"
    "tap 0 -480\n"
    "wait 1\n"
    "tap -184 -481\n"
    "wait 2.5\n"
    "tap 37 307\n"
    "wait 2\n"
    "screenshot journey-my-challenges.png\n"
    "tap 0 206\n"
    "wait 1.5\n"
    "screenshot journey-objective-improved.png\n";

// Back on the creator's side: the levels they made, now with the shorter solution and a rating.
const char* const CREATOR_LIST_SCRIPT =
    "wait 3\n"
    "tap 0 416\n"
    "wait 1.5\n"
    "tap 170 -225\n"
    "wait 2\n"
    "tap 192 307\n"
    "wait 2\n"
    "screenshot journey-creator-improved.png\n";

// The creator of a killed game, next run: what the main menu says of the post that was in flight.
const char* const SETTLE_SCRIPT =
    "wait 5\n"
    "screenshot journey-editor-settled.png\n";

class Player {
public:
    Player(const fs::path& folder, std::string serviceUrl)
        : _folder(folder), _serviceUrl(std::move(serviceUrl)) {
        fs::create_directories(folder);
    }

    std::string Run(const char* script) {
        std::ofstream(_folder / "script.txt") << script;
        return RunExpectingSuccess("cd '" + _folder.string() + "' && '" + QUOXLE_EXECUTABLE +
                                   "' --headless --seed 7 --data-dir '" +
                                   (_folder / "data").string() + "' --server-url '" + _serviceUrl +
                                   "' --world 3 --script script.txt 2>&1");
    }

    std::string Stored(const std::string& key) const {
        return engine::PreferenceStore::OpenFile(_folder / "data" /
                                                 engine::PreferenceStore::FILE_NAME)
            ->GetString(key);
    }
    nlohmann::json Record(const char* key) const { return LenientJson::Parse(Stored(key)); }

    // Starts a run in the background, to be killed: its output goes to out.txt.
    pid_t Start(const std::string& script) {
        std::ofstream(_folder / "script.txt") << script;
        const std::string data = (_folder / "data").string();
        const pid_t pid = fork();
        if (pid == 0) {
            if (chdir(_folder.c_str()) != 0) {
                _exit(127);
            }
            const int out = open("out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(out, STDOUT_FILENO);
            dup2(out, STDERR_FILENO);
            execl(QUOXLE_EXECUTABLE, QUOXLE_EXECUTABLE, "--headless", "--seed", "7", "--data-dir",
                  data.c_str(), "--server-url", _serviceUrl.c_str(), "--world", "3", "--script",
                  "script.txt", static_cast<char*>(nullptr));
            _exit(127);
        }
        return pid;
    }

private:
    fs::path _folder;
    std::string _serviceUrl;
};

TEST(EditorFlowTest, OnePlayerMakesAChallengeAndAnotherUnlocksImprovesAndRatesIt) {
    const fs::path folder =
        fs::temp_directory_path() / ("quoxle-editor-flow-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "service");
    const fs::path database = folder / "service" / "levels.sqlite";
    {
        // Two levels of world 1 already on the service: the creator's becomes number 3, and
        // only levels from 3 on are locked behind a play ticket.
        auto store = server::OpenLevelStore("sqlite:" + database.string());
        const std::string date = DateTime::Now().ToIso8601();
        store->CreatePlayer("100000000000000001", date);
        for (int i = 0; i < 2; ++i) {
            store->InsertLevel({1, 3, 3, ".1. .0...", ".1....0..", "L2R2L2D2", 4,
                                "100000000000000001", "Earlier", date});
        }
    }
    FaultProxy proxy;
    LevelServiceProcess service(QUOXLE_SERVER_EXECUTABLE, database, proxy.Url());
    proxy.SetTarget(service.Url());
    Player creator(folder / "creator", proxy.Url());
    Player player(folder / "player", proxy.Url());
    proxy.FailNext("level", FaultProxy::Fault::ServiceUnavailable);
    auto level = [&] {
        return server::OpenLevelStore("sqlite:" + database.string())->FindLevel(3);
    };

    const std::string made = creator.Run(CREATOR_SCRIPT);
    // The 503 never reached the service; the retry did, once.
    EXPECT_EQ(proxy.NbForwarded("level"), 1) << made;
    EXPECT_EQ(creator.Stored("PendingLevelPost"), "");
    EXPECT_NE(made.find("Challenge list MyCreatedChallenges page 1: 1 levels"), std::string::npos)
        << made;
    EXPECT_EQ(made.find("unkown return code"), std::string::npos) << made;
    EXPECT_EQ(made.find("PublishLevel:"), std::string::npos) << made;
    const std::string creatorId = creator.Stored("PlayerId");
    ASSERT_FALSE(creatorId.empty()) << made;
    const nlohmann::json creatorProgress = creator.Record(UserDataManager::PLAYER_PROGRESS_KEY);
    EXPECT_EQ(creatorProgress["LanPP"], Config::INITIAL_LANDING_PERMIT_POINTS - 1);
    EXPECT_EQ(creator.Record(UserDataManager::ACHIEVEMENTS_KEY)["Ach-NbLC"], 1);
    const auto posted = level();
    ASSERT_TRUE(posted.has_value()) << made;
    EXPECT_EQ(posted->worldId, 3);
    EXPECT_EQ(posted->nbRows, 6);
    EXPECT_EQ(posted->nbCols, 4);
    EXPECT_EQ(posted->creatorId, creatorId);
    EXPECT_EQ(std::count(posted->goalMatrix.begin(), posted->goalMatrix.end(), 't'), 2);
    EXPECT_EQ(std::count(posted->goalMatrix.begin(), posted->goalMatrix.end(), ' '), 1);
    // The shuffle reversed, last move first; the solver knows a shorter way.
    EXPECT_EQ(posted->solution, "D0D0D3D0D0");
    const SolverResult shortest = LevelSolver().Solve(posted->nbRows, posted->nbCols,
                                                      posted->goalMatrix, posted->startMatrix);
    ASSERT_EQ(shortest.Status, SolverStatusEnum::Solved) << shortest.Message;
    EXPECT_EQ(shortest.ShortestSolution.NbMoves(), 3);

    const std::string played = player.Run(PLAYER_SCRIPT);
    EXPECT_NE(played.find("Challenge list Recent page 1: 1 levels"), std::string::npos) << played;
    EXPECT_NE(played.find("Challenge list MyChallenges page 1: 1 levels"), std::string::npos)
        << played;
    const std::string playerId = player.Stored("PlayerId");
    ASSERT_FALSE(playerId.empty());
    EXPECT_NE(playerId, creatorId);
    const nlohmann::json progress = player.Record(UserDataManager::PLAYER_PROGRESS_KEY);
    EXPECT_EQ(progress["DepPP"], Config::INITIAL_DEPARTURE_PERMIT_POINTS - 1) << progress;
    EXPECT_EQ(progress["HP"], Config::INITIAL_HINT_POINTS + 1) << progress;
    EXPECT_EQ(progress["ChaLvlB"], "3,") << progress;
    EXPECT_EQ(progress["ChaLvlNbM"], "3:3,") << progress;
    EXPECT_EQ(progress["ChaLvlR"], "3,") << progress;
    const auto improved = level();
    ASSERT_TRUE(improved.has_value());
    EXPECT_EQ(improved->solution, "D3U0U0");
    EXPECT_EQ(improved->solutionUserId.value_or(""), playerId);
    EXPECT_TRUE(improved->improved);
    EXPECT_EQ(improved->ratingCount, 1);
    EXPECT_DOUBLE_EQ(improved->ratingAverage, 4.0);
    EXPECT_GE(improved->downloads, 1);

    // The creator's list, as the service answers it and as the game shows it.
    const std::string listed = creator.Run(CREATOR_LIST_SCRIPT);
    EXPECT_NE(listed.find("Challenge list MyCreatedChallenges page 1: 1 levels"), std::string::npos)
        << listed;
    const nlohmann::json list =
        nlohmann::json::parse(service.Client().Get("level/user/" + creatorId + "/3/1"));
    ASSERT_EQ(list.size(), 1u) << list;
    EXPECT_EQ(list[0]["N"], 3);
    EXPECT_EQ(list[0]["S"], "D3U0U0");
    EXPECT_EQ(list[0]["SI"], playerId);
    EXPECT_EQ(list[0]["HI"], true);
    EXPECT_EQ(list[0]["RN"], 1);

    for (const char* shot :
         {"creator/journey-editor-size.png", "creator/journey-editor-toolbox.png",
          "creator/journey-editor.png", "creator/journey-editor-leave.png",
          "creator/journey-editor-shuffle.png", "creator/journey-editor-post-failed.png",
          "creator/journey-editor-test.png", "creator/journey-editor-publish.png",
          "creator/journey-editor-published.png", "creator/journey-my-created.png",
          "player/journey-challenge-list.png", "player/journey-preview.png",
          "player/journey-result-reward.png", "player/journey-result.png",
          "player/journey-my-challenges.png", "player/journey-objective-improved.png",
          "creator/journey-creator-improved.png"}) {
        EXPECT_TRUE(fs::exists(folder / shot)) << shot;
        quoxle_test::KeepScreenshot(folder / shot);
    }
    service.Stop();
    fs::remove_all(folder);
}

// The game killed while its post is in flight: the level went online, but the game never saw
// the answer. At the next start, on the main menu, the game finds it in the creator's list, says
// so, and the ticket is spent once.
TEST(EditorFlowTest, ACreatorKilledWhilePostingLearnsAtTheNextStartWhatBecameOfTheLevel) {
    const fs::path folder =
        fs::temp_directory_path() / ("quoxle-editor-kill-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "service");
    const fs::path database = folder / "service" / "levels.sqlite";
    FaultProxy proxy;
    LevelServiceProcess service(QUOXLE_SERVER_EXECUTABLE, database, proxy.Url());
    proxy.SetTarget(service.Url());
    Player creator(folder / "creator", proxy.Url());

    // The service stores the level and answers; the answer is held back until the game is gone.
    proxy.FailNext("level", FaultProxy::Fault::SwallowAnswer);
    const std::string script = CREATOR_SCRIPT;
    const std::string publish = "tap 184 -447\n";
    const pid_t game =
        creator.Start(script.substr(0, script.find(publish) + publish.size()) + "wait 60\n");
    bool posted = false;
    for (int i = 0; i < 1200 && !(posted = proxy.NbForwarded("level") == 1); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(game, SIGKILL);
    int status = 0;
    waitpid(game, &status, 0);
    ASSERT_TRUE(posted) << "the post never reached the service";
    ASSERT_TRUE(WIFSIGNALED(status));
    const std::string creatorId = creator.Stored("PlayerId");
    ASSERT_FALSE(creatorId.empty());
    EXPECT_FALSE(creator.Stored("PendingLevelPost").empty());
    EXPECT_EQ(creator.Record(UserDataManager::PLAYER_PROGRESS_KEY)["LanPP"],
              Config::INITIAL_LANDING_PERMIT_POINTS);

    const std::string settled = creator.Run(SETTLE_SCRIPT);
    EXPECT_EQ(creator.Stored("PendingLevelPost"), "") << settled;
    EXPECT_EQ(creator.Record(UserDataManager::PLAYER_PROGRESS_KEY)["LanPP"],
              Config::INITIAL_LANDING_PERMIT_POINTS - 1);
    EXPECT_EQ(creator.Record(UserDataManager::ACHIEVEMENTS_KEY)["Ach-NbLC"], 1);
    const auto levels =
        server::OpenLevelStore("sqlite:" + database.string())->CreatedLevels(creatorId, 3, 0, 9);
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_EQ(levels[0].solution, "D0D0D3D0D0");
    EXPECT_EQ(proxy.NbForwarded("level"), 1);
    const fs::path shot = folder / "creator" / "journey-editor-settled.png";
    EXPECT_TRUE(fs::exists(shot));
    quoxle_test::KeepScreenshot(shot);
    service.Stop();
    fs::remove_all(folder);
}

}  // namespace
