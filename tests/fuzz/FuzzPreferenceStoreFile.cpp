// Uses the input as the preference store's database file and starts the progress store on it: a
// damaged or foreign file must be moved aside or read, never crash the game.
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/Random.h"
#include "model/DebugHelper.h"
#include "userdata/EncryptedPreferences.h"
#include "userdata/UserDataManager.h"

namespace {

class OneWorld : public WorldCatalogue {
public:
    void SetCurrentWorld(int) override {}
    World* CurrentWorld() override { return &_world; }
    int CountLevelFiles(int) override { return 0; }

private:
    World _world{1, "1. Terra", 0, 5, 2, true};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path folder = [] {
        DebugHelper::SetEchoToStderr(false);
        engine::Random::Seed(1);  // the integrity check's key choice: the same in every run
        engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
        // Memory-backed when the system has it: every Flush syncs the file.
        std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                         ? std::filesystem::path("/dev/shm")
                                         : std::filesystem::temp_directory_path();
        // The process id keeps parallel runs apart; at a fixed width the path's length, which the
        // code under test walks, is the same in every run.
        char name[40];
        std::snprintf(name, sizeof name, "quoxle-fuzz-store-%010d", static_cast<int>(getpid()));
        return base / name;
    }();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    auto file = folder / engine::PreferenceStore::FILE_NAME;
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    auto store = engine::PreferenceStore::OpenFile(file);
    OneWorld world;
    UserDataServices services;
    services.Store = store.get();
    services.Worlds = &world;
    UserDataManager::Init(services);
    UserDataManager::SavePlayerProgression();
    EncryptedPreferences::Exit();
    store.reset();
    std::filesystem::remove_all(folder);
    return 0;
}
