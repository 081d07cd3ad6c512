#pragma once

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "content/EditorTool.h"
#include "content/Theme.h"
#include "content/Tutorial.h"
#include "model/GameReward.h"
#include "model/LevelEnums.h"
#include "model/World.h"

// The game's fixed content, built in code at start-up: themes, worlds, tutorials, rewards and
// editor tools, plus the current world, whose campaign levels are read from the text resources
// "Levels/World<id>/<n>" when it is made current.
class AssetsManager {
public:
    static inline std::vector<Theme> ThemesCollection;
    static inline std::vector<std::shared_ptr<World>> WorldsCollection;
    static inline std::vector<Tutorial> TutorialsCollection;
    static inline std::map<LevelTypeEnum, std::vector<GameReward>> RewardCollection;
    static inline std::vector<EditorTool> EditorToolsCollection;
    static inline std::shared_ptr<World> CurrentWorld;

    // The UI atlases and the first theme's: what Init loads.
    static inline const std::vector<std::string> STARTUP_ATLASES = {"UI", "UI2", "UI3", "Themes1"};
    // The same in the order worth decoding them ahead: what the title draws, then what a game
    // page of the first theme draws (level 1-1), then the rest.
    static inline const std::vector<std::string> STARTUP_DECODE_ORDER = {"UI3", "Themes1", "UI",
                                                                         "UI2"};

    // Loads the UI atlases, the first theme's atlas and the font, then builds the collections.
    static void Init();
    static void Exit() {}
    static void BuildAssetsCollection();
    static void BuildThemesCollection();
    static void BuildWorldsCollection();
    static void BuildTutorialsCollection();
    static void BuildRewardsCollection();
    static void BuildEditorToolsCollection();

    // Makes the world current, swapping the theme atlas when it changes, and reads its levels
    // again (all locked until the progress store recomputes them). An unknown id is logged.
    static void SetCurrentWorld(int id);
    static std::shared_ptr<World> GetWorld(int id);
    static const Tutorial* GetTutorial(int id);
    // The one tool of a type that has exactly one (BlackHole, Teleport); throws otherwise.
    static const EditorTool& GetEditorToolByType(EditorToolTypeEnum type);
    static bool IsEditorToolAvailableInCurrentWorld(EditorToolTypeEnum type);

    static const Theme& GetTheme(const World& world);
    static const Theme& CurrentTheme() { return GetTheme(*CurrentWorld); }
    // The number of level files of a world: "Levels/World<id>/1", 2, ... up to the first gap.
    static int CountLevelFiles(int worldId);

    static void Reset();

    static constexpr const char* FONT_NAME = "SignPaintersGothic";

private:
    // A level file as read: its one value, or why it has none.
    struct LevelFile {
        std::string path;
        std::optional<nlohmann::json> value;
        std::string error;
    };

    static std::string LevelPath(int worldId, int n);
    // Each file is read once; a world made current again gets fresh levels from what was read.
    static const std::vector<LevelFile>& LevelFilesOf(int worldId);
    static void ReadCampaignLevels(World& world);

    static inline std::map<int, std::vector<LevelFile>> _levelFiles;
};
