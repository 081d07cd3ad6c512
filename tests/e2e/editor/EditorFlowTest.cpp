#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/CommandRun.h"

namespace {

namespace fs = std::filesystem;

// A 4 x 6 level of world 3 made on the editor tab: two ships of each of two colours, a black
// hole and two teleports; five shuffle moves (one slide onto the black hole would be refused),
// the test won in five, then published and found among the player's created levels.
const char* const SCRIPT =
    "wait 3\n"
    "tap 240 416\n"
    "wait 1.5\n"
    "tap 169 -227\n"
    "wait 3\n"
    "tap 0 -275\n"
    "wait 1.5\n"
    "wait 2\n"
    "screenshot step1.png\n"
    "tap 282 -552\n"
    "wait 2\n"
    "tap 120 -552\n"
    "wait 1\n"
    "screenshot toolbox3.png\n"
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
    "wait 7\n"
    "screenshot step2.png\n"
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
    "drag 228 22 228 190 0.3\n"
    "wait 0.6\n"
    "drag -228 174 -228 340 0.3\n"
    "wait 6\n"
    "screenshot step3.png\n"
    "tap 282 -552\n"
    "wait 7\n"
    "screenshot step4.png\n"
    "drag -228 325 -228 160 0.3\n"
    "wait 0.6\n"
    "drag -228 174 -228 10 0.3\n"
    "wait 0.6\n"
    "drag -228 22 -228 -140 0.3\n"
    "wait 0.6\n"
    "drag 228 174 228 10 0.3\n"
    "wait 0.6\n"
    "drag 228 22 228 -140 0.3\n"
    "wait 3\n"
    "screenshot step4won.png\n"
    "tap 183 -447\n"
    "wait 4\n"
    "screenshot step5success.png\n"
    "tap -125 -300\n"
    "wait 4\n"
    "screenshot mycreated.png\n";

std::string RunGame(const fs::path& folder) {
    std::ofstream(folder / "script.txt") << SCRIPT;
    const std::string command = "cd '" + folder.string() + "' && '" + QUOXLE_EXECUTABLE +
                                "' --headless --seed 7 --data-dir '" + (folder / "data").string() +
                                "' --world 3 --script script.txt 2>&1";
    return RunExpectingSuccess(command);
}

TEST(EditorFlowTest, ALevelBuiltShuffledTestedAndPublishedIsAmongTheCreatorsLevels) {
    const fs::path folder = fs::temp_directory_path() / ("quoxle-editor-flow-" +
                                                         std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string log = RunGame(folder);
    EXPECT_NE(log.find("Tab Editor"), std::string::npos) << log;
    EXPECT_NE(log.find("Challenge list MyCreatedChallenges page 1: 1 levels"), std::string::npos)
        << log;
    EXPECT_EQ(log.find("unkown return code"), std::string::npos) << log;
    EXPECT_EQ(log.find("PublishLevel:"), std::string::npos) << log;
    for (const char* shot : {"step1.png", "step2.png", "toolbox3.png", "step3.png", "step4.png",
                             "step4won.png", "step5success.png", "mycreated.png"}) {
        EXPECT_TRUE(fs::exists(folder / shot)) << shot;
    }
    if (const char* keep = std::getenv("QUOXLE_KEEP_SCREENSHOTS")) {
        fs::create_directories(keep);
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.path().extension() == ".png") {
                fs::copy_file(entry.path(), fs::path(keep) / entry.path().filename(),
                              fs::copy_options::overwrite_existing);
            }
        }
    }
    fs::remove_all(folder);
}

}  // namespace

