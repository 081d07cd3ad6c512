// Stores the input as one of the four protected records (the first byte picks which), with a valid
// digest, and starts the progress store on it. Whatever it holds must load without a crash, and the
// record written back must read back to itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/PreferenceStore.h"
#include "engine/Random.h"
#include "model/DebugHelper.h"
#include "userdata/AchievementsManager.h"
#include "userdata/EncryptedPreferences.h"
#include "userdata/UserDataManager.h"

namespace {

// World 1 with ten locked campaign levels.
class OneWorld : public WorldCatalogue {
public:
    void SetCurrentWorld(int) override {
        _world.CampaignLevels.clear();
        for (int n = 1; n <= 10; ++n) {
            auto level = std::make_shared<CampaignLevel>();
            level->Number = n;
            _world.CampaignLevels.push_back(level);
        }
    }
    World* CurrentWorld() override { return &_world; }
    int CountLevelFiles(int) override { return 10; }

private:
    World _world{1, "1. Terra", 0, 5, 2, true};
};

std::string AllRecords() {
    return UserDataManager::PlayerProgressText() + UserDataManager::StatsText() +
           UserDataManager::AchievementsDataText() + UserDataManager::WheelDataText();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        DebugHelper::SetEchoToStderr(false);
        engine::Random::Seed(1);  // the integrity check's key choice: the same in every run
        return true;
    }();
    (void)quiet;
    if (size == 0) {
        return 0;
    }
    static const char* const keys[] = {"PlayerProgress", "Stats", "Ach", "Wheel"};
    const char* key = keys[data[0] % 4];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

    auto store = engine::PreferenceStore::OpenInMemory();
    OneWorld world;
    UserDataServices services;
    services.Store = store.get();
    services.Worlds = &world;
    services.TodayDayOfYear = [] { return 100; };
    EncryptedPreferences::Init(*store, services.Keys);
    EncryptedPreferences::SetString(key, text);

    UserDataManager::Init(services);
    UserDataManager::UpdateCampaignLevelsLocking(*world.CurrentWorld());
    AchievementsManager::CheckForWorldsCompletionAchievements();
    UserDataManager::NbHintsBoughtTotal();
    UserDataManager::TotalNbCampaignBadges();
    UserDataManager::AddHintPoints(1);
    UserDataManager::IncrementNbLevelsShared();
    UserDataManager::IncrementWheelNbTriesToday();

    // What was written reads back to the same records.
    std::string written = AllRecords();
    UserDataManager::GetPlayerProgression();
    UserDataManager::GetStats();
    if (AllRecords() != written) {
        std::abort();
    }
    UserDataManager::Exit();
    EncryptedPreferences::Exit();
    return 0;
}
