#include "shell/DeveloperLevel.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "content/AssetsManager.h"
#include "engine/PreferenceStore.h"
#include "engine/Resources.h"
#include "shell/NavigationManager.h"
#include "shell/ShellPlayerEnvironment.h"
#include "shell/ShellWorldCatalogue.h"
#include "userdata/EncryptedPreferences.h"
#include "userdata/UserDataManager.h"

namespace {

// The developer options open their level as if the player had unlocked it: the pause popup
// then offers to play it and a win shows its grade.
TEST(DeveloperLevelTest, TheLevelOptionUnlocksALockedCampaignLevel) {
    engine::Resources::SetRoot(std::string(std::getenv("QUOXLE_SOURCE_DIR")) + "/assets");
    AssetsManager::BuildAssetsCollection();
    auto store = engine::PreferenceStore::OpenInMemory();
    ShellWorldCatalogue worlds;
    ShellPlayerEnvironment environment;
    UserDataManager::Reset();
    UserDataServices services;
    services.Store = store.get();
    services.Worlds = &worlds;
    services.Environment = &environment;
    UserDataManager::Init(services);  // a new player: levels 1 and 2 of each world are open
    std::shared_ptr<Level> opened;
    NavigationManager::SetPageFactory([&](PageEnum page, std::shared_ptr<Level> level,
                                          GamePageModeEnum, NetworkManager*, int, int) {
        EXPECT_EQ(page, PageEnum::GamePage);
        opened = std::move(level);
        return std::shared_ptr<BasePage>();
    });
    ShellOptions options;
    options.level = "2-12";
    DeveloperLevel::Open(options);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->Number, 12);
    EXPECT_FALSE(opened->IsLocked);
    EXPECT_TRUE(AssetsManager::CurrentWorld->GetLevel(13)->IsLocked);  // only the one asked for
    NavigationManager::Reset();
    AssetsManager::Reset();
    EncryptedPreferences::Exit();
}

// A level the game lacks is refused before the game starts, not logged behind the main menu.
TEST(DeveloperLevelTest, NamesALevelOrFileThatCannotBeOpened) {
    engine::Resources::SetRoot(std::string(std::getenv("QUOXLE_SOURCE_DIR")) + "/assets");
    ShellOptions options;
    EXPECT_EQ(DeveloperLevel::Problem(options), "");
    options.level = "1-30";
    EXPECT_EQ(DeveloperLevel::Problem(options), "");
    options.level = "1-31";
    EXPECT_EQ(DeveloperLevel::Problem(options), "--level: world 1 has no level 31");
    options.level.clear();
    options.challenge = "/no/such/level";
    EXPECT_EQ(DeveloperLevel::Problem(options), "--challenge: cannot read /no/such/level");
    options.challenge.clear();

    // A hand-written level in the campaign's format, byte-order mark and all, plays; one whose
    // solution does not win says so.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("quoxle-level-file-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string level = R"({"N":5,"WI":1,"NR":4,"NC":3,"GM":".......10.0.",)"
                              R"("SM":"...0.1.0....","S":"L1U2U1"})";
    std::ofstream(folder / "mine") << "\xEF\xBB\xBF" << level;
    std::string wrong = level;
    wrong.replace(wrong.find("L1U2U1"), 6, "L1");
    std::ofstream(folder / "wrong") << wrong;
    options.levelFile = folder / "mine";
    EXPECT_EQ(DeveloperLevel::Problem(options), "");
    options.levelFile = folder / "wrong";
    EXPECT_NE(DeveloperLevel::Problem(options).find("does not solve"), std::string::npos)
        << DeveloperLevel::Problem(options);
    std::filesystem::remove_all(folder);
    AssetsManager::Reset();
}

}  // namespace
