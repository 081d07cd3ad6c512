/*
 * Checks the asset catalogue: which atlases are loaded for a world, how level files become levels,
 * and what the lists of worlds, rewards, editor tools and themes hold. The fixture builds a
 * temporary resource root with the real atlases linked in and an empty place for levels, so each
 * test writes just the level files it needs and then calls SetCurrentWorld to have them read. The
 * managers keep static state, so every test has to leave them reset.
 */
#include "content/AssetsManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ContentTestSupport.h"
#include "engine/AtlasManager.h"
#include "engine/BitmapFont.h"
#include "engine/Resources.h"
#include "model/ModelError.h"
#include "model/WorldFacts.h"

using content_test::LogCapture;
using content_test::WriteFile;

namespace {

// Makes a level that loads. GM and SM have nine characters each, matching NR times NC, and S is
// made of pairs such as R0; the bad files further down break these rules one at a time.
std::string LevelText(int n, int world) {
    return "{\"N\":" + std::to_string(n) + ",\"WI\":" + std::to_string(world) +
           ",\"NR\":3,\"NC\":3,\"GM\":\"....0....\",\"SM\":\"0........\",\"S\":\"R0U0\"}\n";
}

class AssetsManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The built atlases, and level files written by each test.
        std::filesystem::create_directory_symlink(content_test::BuiltAssets() / "Atlases",
                                                  root.Path() / "Atlases");
        // From here on, names such as Levels/World1/2 are looked up in the temporary folder.
        engine::Resources::SetRoot(root.Path());
        AssetsManager::BuildAssetsCollection();
    }
    void TearDown() override {
        // All three keep state for the whole test program, so what one test loads would otherwise
        // still be there for the next.
        AssetsManager::Reset();
        engine::AtlasManager::Reset();
        engine::Resources::Reset();
    }
    void WriteLevels(int world, std::initializer_list<int> numbers) {
        for (int n : numbers) {
            WriteFile(root.Path() / ("Levels/World" + std::to_string(world)) / std::to_string(n),
                      LevelText(n, world));
        }
    }
    content_test::TempDir root{"quoxle-assets-manager"};
};

TEST(AssetsManagerInitTest, LoadsTheInterfaceAtlasesAndTheFont) {
    engine::Resources::SetRoot(content_test::BuiltAssets());
    // As the game starts: every atlas Init loads is decoded ahead, and found by its elements.
    std::vector<std::string> decoded = AssetsManager::STARTUP_DECODE_ORDER;
    std::vector<std::string> loaded = AssetsManager::STARTUP_ATLASES;
    std::sort(decoded.begin(), decoded.end());
    std::sort(loaded.begin(), loaded.end());
    EXPECT_EQ(decoded, loaded);
    engine::AtlasManager::Preload(AssetsManager::STARTUP_DECODE_ORDER, "");
    AssetsManager::Init();
    for (const char* atlas : {"UI", "UI2", "UI3", "Themes1"}) {
        EXPECT_TRUE(engine::AtlasManager::IsLoaded(atlas)) << atlas;
        // Loading an atlas uses up its preloaded data, so nothing decoded ahead is left waiting
        // after Init.
        EXPECT_FALSE(engine::AtlasManager::IsPreloaded(atlas)) << atlas;
    }
    for (const char* element : {"start_screen", "background_theme_1", "icon_pause"}) {
        EXPECT_TRUE(engine::AtlasManager::HasElement(element)) << element;
    }
    EXPECT_NE(engine::BitmapFont::Get(AssetsManager::FONT_NAME), nullptr);
    EXPECT_EQ(AssetsManager::ThemesCollection.size(), 4u);
    EXPECT_EQ(AssetsManager::CurrentWorld, nullptr);
    // The first world made current may use the other theme atlas: the one from Init goes.
    AssetsManager::SetCurrentWorld(3);
    EXPECT_FALSE(engine::AtlasManager::IsLoaded("Themes1"));
    EXPECT_TRUE(engine::AtlasManager::IsLoaded("Themes2"));
    // This test runs without the fixture, so it cleans up by itself, including the font that Init
    // loaded.
    AssetsManager::Reset();
    engine::AtlasManager::Reset();
    engine::BitmapFont::Reset();
    engine::Resources::Reset();
}

TEST_F(AssetsManagerTest, ThemeAtlasIsSwappedOnlyWhenTheAtlasChanges) {
    AssetsManager::SetCurrentWorld(1);
    EXPECT_TRUE(engine::AtlasManager::IsLoaded("Themes1"));
    // Worlds 1 and 2 share Themes1, so this step must keep it. World 3 needs Themes2, and the old
    // atlas has to go at that moment.
    AssetsManager::SetCurrentWorld(2);
    EXPECT_TRUE(engine::AtlasManager::IsLoaded("Themes1"));
    AssetsManager::SetCurrentWorld(3);
    EXPECT_FALSE(engine::AtlasManager::IsLoaded("Themes1"));
    EXPECT_TRUE(engine::AtlasManager::IsLoaded("Themes2"));
    EXPECT_EQ(AssetsManager::CurrentWorld->ID, 3);
    EXPECT_TRUE(engine::AtlasManager::HasElement("background_theme_3"));
}

TEST_F(AssetsManagerTest, LevelFilesAreReadInOrderUpToTheFirstGap) {
    // File 4 is absent, so reading ends after 3 and file 5 does not become a level.
    WriteLevels(1, {1, 2, 3, 5});
    AssetsManager::SetCurrentWorld(1);
    const auto& levels = AssetsManager::CurrentWorld->CampaignLevels;
    ASSERT_EQ(levels.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(levels[i]->Number, i + 1);
        EXPECT_TRUE(levels[i]->IsLocked);
    }
    EXPECT_EQ(AssetsManager::CountLevelFiles(1), 3);

    // Making the world current again gives fresh levels, every one locked, from the files as
    // they were first read: each file is read once.
    levels[0]->IsLocked = false;
    // Holding the old level keeps its memory in use. Otherwise a new level could land at the same
    // address and the comparison below would fail although the object is new.
    const std::shared_ptr<CampaignLevel> first = levels[0];
    // If the folder were read again, the list would now end after level 1. Three levels show that
    // the texts from the first reading are used.
    std::filesystem::remove(root.Path() / "Levels/World1/2");
    AssetsManager::SetCurrentWorld(1);
    ASSERT_EQ(AssetsManager::CurrentWorld->CampaignLevels.size(), 3u);
    EXPECT_NE(AssetsManager::CurrentWorld->CampaignLevels[0], first);
    EXPECT_TRUE(AssetsManager::CurrentWorld->CampaignLevels[0]->IsLocked);
    EXPECT_EQ(AssetsManager::CurrentWorld->CampaignLevels[1]->Number, 2);
    EXPECT_EQ(AssetsManager::CountLevelFiles(1), 3);
}

TEST_F(AssetsManagerTest, WorldsWithoutFilesOrWithBrokenFilesGetNoLevels) {
    AssetsManager::SetCurrentWorld(2);
    EXPECT_TRUE(AssetsManager::CurrentWorld->CampaignLevels.empty());

    // The JSON breaks off in the middle. World 3 must still become current, with an empty level
    // list and a log message that names the folder.
    WriteFile(root.Path() / "Levels/World3/1", "{\"N\":1,");
    LogCapture log;
    AssetsManager::SetCurrentWorld(3);
    EXPECT_TRUE(AssetsManager::CurrentWorld->CampaignLevels.empty());
    EXPECT_TRUE(log.Contains("Levels/World3"));
}

TEST_F(AssetsManagerTest, ABadLevelFileIsSkippedWithOneLineAndTheOthersStay) {
    // Good files stand on both sides of the bad ones. Unlike an absent file, a broken one does not
    // end the reading, so level 7 is still found.
    WriteLevels(1, {1, 7});
    const std::string dir = "Levels/World1/";
    // Each text breaks one rule: 2 ends in the middle of the JSON, 3 has no S, 4 ends S with a
    // letter that lacks its second character, 5 has the pair UF, and 6 claims one row of nine,
    // which fits the nine characters of GM but is refused all the same.
    const std::pair<int, std::string> bad[] = {
        {2, "{\"N\":2,\"WI\":1,"},
        {3, "{\"N\":3,\"WI\":1,\"NR\":3,\"NC\":3,\"GM\":\"....0....\",\"SM\":\"0........\"}"},
        {4, "{\"N\":4,\"WI\":1,\"NR\":3,\"NC\":3,\"GM\":\"....0....\",\"SM\":\"0........\","
            "\"S\":\"R0U\"}"},
        {5, "{\"N\":5,\"WI\":1,\"NR\":3,\"NC\":3,\"GM\":\"....0....\",\"SM\":\"0........\","
            "\"S\":\"UF\"}"},
        {6, "{\"N\":6,\"WI\":1,\"NR\":1,\"NC\":9,\"GM\":\"....0....\",\"SM\":\"0........\","
            "\"S\":\"R0\"}"},
    };
    for (const auto& [n, text] : bad) {
        WriteFile(root.Path() / (dir + std::to_string(n)), text);
    }
    LogCapture log;
    AssetsManager::SetCurrentWorld(1);
    const auto& levels = AssetsManager::CurrentWorld->CampaignLevels;
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_EQ(levels[0]->Number, 1);
    EXPECT_EQ(levels[1]->Number, 7);
    for (const auto& [n, text] : bad) {
        int lines = 0;
        for (const auto& [level, message] : log.lines) {
            // The colon and space end the number, so a message about file 20 does not count for
            // file 2.
            lines += message.starts_with(dir + std::to_string(n) + ": ") ? 1 : 0;
        }
        EXPECT_EQ(lines, 1) << n;
    }
}

TEST_F(AssetsManagerTest, CatalogueLookups) {
    EXPECT_EQ(AssetsManager::GetWorld(5), nullptr);
    EXPECT_EQ(AssetsManager::GetTutorial(3), nullptr);
    ASSERT_NE(AssetsManager::GetTutorial(2), nullptr);
    ASSERT_EQ(AssetsManager::WorldsCollection.size(), 4u);
    EXPECT_FALSE(AssetsManager::GetWorld(4)->IsEnabled);
    for (const auto& world : AssetsManager::WorldsCollection) {
        // The flag in the catalogue and the rule in WorldFacts must agree, so a change to one
        // needs the same change to the other.
        EXPECT_EQ(world->IsEnabled, WorldFacts::IsPlayable(world->ID)) << world->ID;
    }
    EXPECT_EQ(AssetsManager::GetWorld(3)->Name, "3. Zigma");
    EXPECT_EQ(AssetsManager::GetTheme(*AssetsManager::GetWorld(3)).AtlasName(), "Themes2");
    for (LevelTypeEnum type : {LevelTypeEnum::Campaign, LevelTypeEnum::Challenge}) {
        const auto& rewards = AssetsManager::RewardCollection.at(type);
        ASSERT_EQ(rewards.size(), 3u);
        EXPECT_EQ(rewards[0].Type, RewardTypeEnum::DeparturePermitPoint);
        EXPECT_EQ(rewards[2].Type, RewardTypeEnum::Hint);
        EXPECT_EQ(rewards[1].Number, 1);
    }
}

TEST_F(AssetsManagerTest, EditorToolsByWorld) {
    struct Case {
        int world;
        bool blackHole;
        bool teleport;
    } cases[] = {{1, false, false}, {2, true, false}, {3, true, true}};
    for (const Case& c : cases) {
        AssetsManager::SetCurrentWorld(c.world);
        EXPECT_EQ(AssetsManager::IsEditorToolAvailableInCurrentWorld(EditorToolTypeEnum::BlackHole),
                  c.blackHole)
            << c.world;
        EXPECT_EQ(AssetsManager::IsEditorToolAvailableInCurrentWorld(EditorToolTypeEnum::Teleport),
                  c.teleport)
            << c.world;
    }
    const auto& tools = AssetsManager::EditorToolsCollection;
    ASSERT_EQ(tools.size(), 8u);
    EXPECT_EQ(tools[0].AvailableInWorldList, tools[5].AvailableInWorldList);
    EXPECT_EQ(*tools[0].AvailableInWorldList, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(tools[6].Trait->Data(), ' ');
    // These lists agree with the table above: world 2 has tool 6 but not tool 7, and world 3 has
    // both.
    EXPECT_EQ(*tools[6].AvailableInWorldList, (std::vector<int>{2, 3}));
    EXPECT_EQ(*tools[7].AvailableInWorldList, (std::vector<int>{3}));
    EXPECT_THROW(AssetsManager::GetEditorToolByType(EditorToolTypeEnum::Color), std::logic_error);

    // A tool built from a character takes its trait and type from the catalogue: '3' leads to the
    // entry at index 3.
    EditorTool fromCatalogue('3');
    EXPECT_EQ(fromCatalogue.Trait, tools[3].Trait);
    EXPECT_EQ(fromCatalogue.Type, EditorToolTypeEnum::Color);
    // The message is checked as well as the type of the exception. It is compared letter for
    // letter, so the text here and the one thrown must change together.
    try {
        EditorTool unknown('x');
        FAIL() << "no tool paints 'x'";
    } catch (const ModelError& e) {
        EXPECT_STREQ(e.what(), "unkown tool");
    }
}

TEST_F(AssetsManagerTest, ThemesHoldTheirColoursAndPictures) {
    const auto& themes = AssetsManager::ThemesCollection;
    ASSERT_EQ(themes.size(), 4u);
    EXPECT_EQ(themes[0].ListBackgroundColor(), engine::Color::FromBytes(58, 186, 205, 204));
    // The alpha byte 204 becomes 204 / 255 = 0.8.
    EXPECT_FLOAT_EQ(themes[0].ListBackgroundColor().a, 0.8f);
    EXPECT_EQ(themes[3].PassengerOverlaysElementName()[0], "PassengerOverlay002");
    // Indexes start at 0, so themes[2] is the third theme.
    EXPECT_EQ(themes[2].MusicName(), "Quoxle Theme 3");
    EXPECT_EQ(themes[1].LevelColors()[3], engine::Color::FromBytes(0, 150, 184));
    EXPECT_EQ(themes[1].BoardSquareColors()[0], engine::Color::FromBytes(133, 137, 200, 217));
    EXPECT_EQ(themes[0].LevelButtonElementNames()[3], "level_medal");
    EXPECT_EQ(themes[0].BoardSquareElementName(), engine::AtlasManager::PLAIN_WHITE);
}

}  // namespace
