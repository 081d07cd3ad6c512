#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/GameService.h"
#include "engine/PreferenceStore.h"
#include "model/DebugHelper.h"
#include "userdata/AchievementsManager.h"
#include "userdata/EncryptedPreferences.h"
#include "userdata/UserDataManager.h"

namespace quoxle_test {

// The four worlds of the catalogue, each with a given number of campaign levels read afresh (all
// locked) whenever a world is made current.
class TestWorlds : public WorldCatalogue {
public:
    explicit TestWorlds(int nbLevelsPerWorld = 30) : _nbLevels(nbLevelsPerWorld) {
        _worlds.emplace_back(1, "1. Terra", 0, 5, 2, true);
        _worlds.emplace_back(2, "2. Luna", 1, 5, 2, true);
        _worlds.emplace_back(3, "3. Zigma", 2, 5, 2, true);
        _worlds.emplace_back(4, "coming soon", 3, 3, 3, false);
    }

    void SetCurrentWorld(int worldId) override {
        _current = nullptr;
        for (World& world : _worlds) {
            if (world.ID == worldId) {
                _current = &world;
            }
        }
        if (_current == nullptr) {
            return;
        }
        _current->CampaignLevels.clear();
        for (int n = 1; n <= _nbLevels; ++n) {
            auto level = std::make_shared<CampaignLevel>();
            level->Number = n;
            level->WorldID = worldId;
            _current->CampaignLevels.push_back(level);
        }
    }
    World* CurrentWorld() override { return _current; }
    int CountLevelFiles(int worldId) override {
        return worldId >= 1 && worldId <= 3 ? _nbLevels : 0;
    }

private:
    int _nbLevels;
    std::vector<World> _worlds;
    World* _current = nullptr;
};

class RecordingRequests : public ProgressRequests {
public:
    void ClearLastReturnedValue() override { ++NbClears; }
    void RateLevel(const ChallengeLevel& level, float rating) override {
        Ratings.emplace_back(level.Number, rating);
    }
    void DownloadLevel(const Level& level) override { Downloads.push_back(level.Number); }

    int NbClears = 0;
    std::vector<std::pair<int, float>> Ratings;
    std::vector<int> Downloads;
};

class TestEnvironment : public PlayerEnvironment {
public:
    void UpdateVolumes() override { ++NbVolumeUpdates; }
    void SetCurrentLanguage(const std::string& language) override { CurrentLanguage = language; }
    std::string SystemLanguage() override { return DeviceLanguage; }
    DevicePlatformEnum Platform() override { return DevicePlatform; }

    int NbVolumeUpdates = 0;
    std::string CurrentLanguage;
    std::string DeviceLanguage = "en";
    DevicePlatformEnum DevicePlatform = DevicePlatformEnum::Desktop;
};

// Every log line, for tests that look for warnings and errors.
class LogCapture {
public:
    LogCapture() {
        _previous = DebugHelper::SetSink([this](LogLevelEnum level, const std::string& message) {
            Lines.emplace_back(level, message);
        });
        DebugHelper::SetEchoToStderr(false);
    }
    ~LogCapture() {
        DebugHelper::SetSink(_previous);
        DebugHelper::SetEchoToStderr(true);
    }
    int Count(LogLevelEnum level, const std::string& text = "") const {
        int count = 0;
        for (const auto& [lineLevel, message] : Lines) {
            count += lineLevel == level && message.find(text) != std::string::npos ? 1 : 0;
        }
        return count;
    }

    std::vector<std::pair<LogLevelEnum, std::string>> Lines;

private:
    DebugHelper::Sink _previous;
};

// A progress store on an in-memory preference store, started like the game starts it.
class UserDataTest : public ::testing::Test {
protected:
    UserDataTest() : Store(engine::PreferenceStore::OpenInMemory()) {
        EncryptedPreferences::SeedRandom(7);
        // The managers are static: start every test from a new player.
        UserDataManager::Reset();
        UserDataManager::Player.reset();
    }
    ~UserDataTest() override {
        AchievementsManager::IsActivated = false;
        EncryptedPreferences::Exit();
    }

    // Starts (or restarts, as a new run would) the progress store on the same preferences.
    void Start() {
        UserDataServices services;
        services.Store = Store.get();
        services.Worlds = &Worlds;
        services.Environment = &Environment;
        services.Requests = &Requests;
        services.GameService = GameServicePointer;
        services.TodayDayOfYear = [this] { return Today; };
        UserDataManager::Init(services);
    }

    // Signs in to a local game service, so that achievements are reported and recorded.
    void SignIn(engine::GameServiceSettings settings = {},
                DevicePlatformEnum platform = DevicePlatformEnum::Desktop) {
        Service = std::make_unique<engine::GameService>(*Store, settings);
        GameServicePointer = Service.get();
        AchievementsManager::Init(Service.get(), platform);
    }
    bool IsReported(AchievementEnum achievement) {
        return Service != nullptr && Service->Progress(AchievementName(achievement)) >= 100.0;
    }

    std::shared_ptr<CampaignLevel> CurrentWorldLevel(int number) {
        return Worlds.CurrentWorld()->GetLevel(number);
    }

    std::unique_ptr<engine::PreferenceStore> Store;
    TestWorlds Worlds;
    TestEnvironment Environment;
    RecordingRequests Requests;
    std::unique_ptr<engine::GameService> Service;
    engine::GameService* GameServicePointer = nullptr;
    int Today = 40;
};

inline ChallengeLevel MakeChallengeLevel(int number, int nbSolutionMoves = 0) {
    ChallengeLevel level;
    level.Number = number;
    level.Solution.Moves.assign(nbSolutionMoves, Move(DirectionEnum::Left, 0));
    return level;
}

}  // namespace quoxle_test
