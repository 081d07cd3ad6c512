#pragma once

#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "engine/GameService.h"
#include "engine/PreferenceStore.h"
#include "engine/Random.h"
#include "model/DebugHelper.h"
#include "support/LogCapture.h"
#include "userdata/AchievementsManager.h"
#include "userdata/EncryptedPreferences.h"
#include "userdata/SocialManager.h"
#include "userdata/TestServices.h"
#include "userdata/UserDataManager.h"

namespace quoxle_test {

// A progress store on an in-memory preference store, started like the game starts it.
class UserDataTest : public ::testing::Test {
protected:
    UserDataTest() : Store(engine::PreferenceStore::OpenInMemory()) {
        engine::Random::Seed(7);
        // The managers are static: start every test from a new player.
        UserDataManager::Reset();
        UserDataManager::Player.reset();
    }
    ~UserDataTest() override {
        AchievementsManager::Reset();
        SocialManager::Reset();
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
        services.Now = [this] { return Clock; };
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
    // 2027-02-09 12:00 UTC, day 40 of its year.
    std::time_t Clock = 1802174400;
};

inline ChallengeLevel MakeChallengeLevel(int number, int nbSolutionMoves = 0) {
    ChallengeLevel level;
    level.Number = number;
    level.Solution.Moves.assign(nbSolutionMoves, Move(DirectionEnum::Left, 0));
    return level;
}

}  // namespace quoxle_test
