/*
 * Sets up just enough to print the list: preference store, settings, game service, then the
 * manager that writes it.
 */
#include "userdata/AchievementsListCommand.h"

#include "engine/GameService.h"
#include "engine/PreferenceStore.h"
#include "userdata/AchievementsManager.h"
#include "userdata/PlayerDataSettings.h"

int AchievementsListCommand::Run(const std::filesystem::path& dataFolder,
                                 DevicePlatformEnum platform, std::ostream& out) {
    auto store = engine::PreferenceStore::OpenFile(dataFolder / engine::PreferenceStore::FILE_NAME);
    PlayerDataSettings settings = PlayerDataSettings::FromEnvironment();
    engine::GameService service(*store, settings.GameService);
    AchievementsManager::Init(&service, platform, settings.Identifiers);
    AchievementsManager::WriteAchievementsList(out);
    // The manager holds a plain pointer to the local service, so it must let go before the service
    // is destroyed on return.
    AchievementsManager::Exit();
    return 0;
}
