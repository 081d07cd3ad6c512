#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "support/CommandRun.h"
#include "engine/PreferenceStore.h"

namespace {

namespace fs = std::filesystem;

// A new player's first game, from a fresh data folder: the main menu's play button opens level
// 1-1, whose moves tutorial goes to its star, then its replay button starts the hints tutorial,
// played to its medal. Squares of the 4 x 3 board are 210
// units, the board's centre at y = 140. Every "drag" starts with the touch that hides a card.
constexpr const char* TUTORIALS_SCRIPT = R"(wait 1
tap 0 -225
wait 2
# the moves tutorial: R1, D1, R0, R2; a wrong slide first is refused
drag -210 35 -210 185 0.2
wait 0.5
drag -210 35 -60 35 0.2
wait 1.1
drag 0 35 0 -115 0.2
wait 1.1
drag 0 -175 150 -175 0.2
wait 1.1
drag 0 245 150 245 0.2
wait 3.5
# the result's replay button, under the spotlight
tap 0 -447
wait 2
# the hints tutorial: a slide is refused during the hint step, then the hint, R3, L1, D2
drag -210 455 -60 455 0.2
wait 0.5
tap 282 -552
wait 2.2
drag -210 455 -60 455 0.2
wait 1.1
drag 210 35 60 35 0.2
wait 1.1
drag 210 245 210 95 0.2
wait 3
)";

class TutorialFlowTest : public ::testing::Test {
protected:
    fs::path folder;

    void SetUp() override {
        std::random_device random;
        folder = fs::temp_directory_path() / ("quoxle-tutorial-" + std::to_string(random()));
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    std::string Play(const std::string& script) {
        const fs::path file = folder / "script.txt";
        std::ofstream(file) << script;
        const std::string command = "cd '" + folder.string() + "' && LC_ALL=en_US.UTF-8 '" +
                                    QUOXLE_EXECUTABLE + "' --headless --seed 3 --data-dir '" +
                                    (folder / "data").string() +
                                    "' --offline --script '" + file.string() +
                                    "' 2>&1";
        return RunExpectingSuccess(command);
    }

    std::string Stored(const std::string& key) {
        auto store =
            engine::PreferenceStore::OpenFile(folder / "data" / engine::PreferenceStore::FILE_NAME);
        return store->GetString(key);
    }
};

TEST_F(TutorialFlowTest, TheMovesTutorialWinsTheStarAndItsRestartPlaysTheHintsTutorialToTheMedal) {
    const std::string log = Play(TUTORIALS_SCRIPT);
    // Four moves make the star; after the restart, the hint and two moves make the medal.
    const size_t star = log.find("level 1-1 reached state 2");
    ASSERT_NE(star, std::string::npos) << log;
    EXPECT_NE(log.find("level 1-1 reached state 3", star), std::string::npos) << log;
    const std::string progress = Stored("PlayerProgress");
    EXPECT_NE(progress.find("\"CamLvlSta\":\"1-1:3,\""), std::string::npos) << progress;
    EXPECT_NE(progress.find("\"CamLvlNbM\":\"1-1:3,\""), std::string::npos) << progress;
    // The hints tutorial's one hint, from a new player's 60 points.
    EXPECT_NE(progress.find("\"HP\":59"), std::string::npos) << progress;
    EXPECT_EQ(log.find("Atlas not found"), std::string::npos) << log;
}

}  // namespace
