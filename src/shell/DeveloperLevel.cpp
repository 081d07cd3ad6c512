#include "shell/DeveloperLevel.h"

#include <fstream>
#include <sstream>

#include "content/AssetsManager.h"
#include "model/ChallengeLevel.h"
#include "model/DebugHelper.h"
#include "model/WorldLevelID.h"
#include "shell/NavigationManager.h"
#include "userdata/UserDataManager.h"

namespace {

std::shared_ptr<Level> CampaignLevelOf(const std::string& text) {
    const WorldLevelID id(text);
    if (!AssetsManager::GetWorld(id.WorldID)) {
        DebugHelper::LogError("--level: there is no world " + std::to_string(id.WorldID));
        return nullptr;
    }
    AssetsManager::SetCurrentWorld(id.WorldID);
    UserDataManager::UpdateWorldCampaignPoints();
    UserDataManager::UpdateCampaignLevelsLocking(*AssetsManager::CurrentWorld);
    std::shared_ptr<CampaignLevel> level = AssetsManager::CurrentWorld->GetLevel(id.LevelNumber);
    if (!level) {
        DebugHelper::LogError("--level: world " + std::to_string(id.WorldID) + " has no level " +
                              std::to_string(id.LevelNumber));
        return nullptr;
    }
    // Opened by the developer, as if the player had unlocked it: the pause popup offers to play
    // it and a win shows its grade.
    level->IsLocked = false;
    return level;
}

std::shared_ptr<Level> ChallengeLevelOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        DebugHelper::LogError("--challenge: cannot read " + file.string());
        return nullptr;
    }
    std::ostringstream text;
    text << in.rdbuf();
    auto level = std::make_shared<ChallengeLevel>();
    level->Deserialize(text.str());
    // Opened by the developer, as if the player had unlocked it.
    level->IsLocked = false;
    // The level is drawn in its own world's look.
    if (AssetsManager::GetWorld(level->WorldID)) {
        AssetsManager::SetCurrentWorld(level->WorldID);
    }
    return level;
}

}  // namespace

std::string DeveloperLevel::Problem(const ShellOptions& options) {
    if (!options.level.empty()) {
        const WorldLevelID id(options.level);
        if (id.LevelNumber > AssetsManager::CountLevelFiles(id.WorldID))
            return "--level: world " + std::to_string(id.WorldID) + " has no level " +
                   std::to_string(id.LevelNumber);
    }
    if (!options.challenge.empty() && !std::ifstream(options.challenge, std::ios::binary))
        return "--challenge: cannot read " + options.challenge.string();
    return "";
}

void DeveloperLevel::Open(const ShellOptions& options) {
    if (options.world > 0) {
        if (!AssetsManager::GetWorld(options.world)) {
            DebugHelper::LogError("--world: there is no world " + std::to_string(options.world));
            return;
        }
        AssetsManager::SetCurrentWorld(options.world);
        NavigationManager::GoToPage(PageEnum::LevelSelectionPage, nullptr, GamePageModeEnum::Game,
                                    -1, -1);
        return;
    }
    if (options.level.empty() && options.challenge.empty()) {
        return;
    }
    std::shared_ptr<Level> level;
    try {
        level = options.level.empty() ? ChallengeLevelOf(options.challenge)
                                      : CampaignLevelOf(options.level);
    } catch (const std::exception& e) {
        DebugHelper::LogError(std::string(options.level.empty() ? "--challenge: " : "--level: ") +
                              e.what());
        return;
    }
    if (level) {
        NavigationManager::GoToPage(PageEnum::GamePage, level, GamePageModeEnum::Game, -1, -1);
    }
}
