/*
 * Implements for the tests the interfaces through which UserDataManager reaches worlds, online
 * requests and the player's device. TestWorlds builds its levels in memory, while the other two
 * classes record calls in public fields that a test reads afterwards, or return values that it set
 * beforehand. Nothing here opens a file or a connection.
 */
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/World.h"
#include "userdata/PlayerEnvironment.h"
#include "userdata/ProgressRequests.h"
#include "userdata/WorldCatalogue.h"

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
        // Cleared first, so an unknown ID leaves no current world instead of keeping the previous
        // one.
        _current = nullptr;
        for (World& world : _worlds) {
            if (world.ID == worldId) {
                _current = &world;
            }
        }
        if (_current == nullptr) {
            return;
        }
        // Without this, selecting the same world twice would double its levels. Level pointers
        // taken earlier stay valid but no longer belong to the world.
        _current->CampaignLevels.clear();
        for (int n = 1; n <= _nbLevels; ++n) {
            auto level = std::make_shared<CampaignLevel>();
            level->Number = n;
            level->WorldID = worldId;
            _current->CampaignLevels.push_back(level);
        }
    }
    World* CurrentWorld() override { return _current; }
    // World 4 has no level files, although SetCurrentWorld still fills it with levels.
    int CountLevelFiles(int worldId) override {
        return worldId >= 1 && worldId <= 3 ? _nbLevels : 0;
    }

private:
    int _nbLevels;
    std::vector<World> _worlds;
    // Points into _worlds, so that vector must not grow after construction. Null until a known
    // world is selected.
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
    // Set this before Start to choose the language a first start picks up.
    std::string DeviceLanguage = "en";
    DevicePlatformEnum DevicePlatform = DevicePlatformEnum::Desktop;
};

}  // namespace quoxle_test
