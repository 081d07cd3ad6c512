#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "network/NetworkManager.h"
#include "network/NetworkTestSupport.h"
#include "play/GamePageFixture.h"

namespace quoxle_test {

// The requests' view of the player: the progress store's, as in the game.
struct StorePlayer : NetworkPlayerContext {
    explicit StorePlayer(int world) : World(world) {}
    std::string PlayerId() const override {
        return UserDataManager::Player ? UserDataManager::Player->ID : "";
    }
    std::string PlayerDisplayName() const override {
        return UserDataManager::Player ? UserDataManager::Player->DisplayName : "";
    }
    int CurrentWorldId() const override { return World; }
    std::vector<int> ChallengeLevelsBought() const override { return {}; }
    int World;
};

// A game page whose client talks to a real level service on loopback; `IsReachable` plays the
// device's network switch.
class OnlineGamePageTest : public GamePageTest {
protected:
    explicit OnlineGamePageTest(int world) : Player(world), Client(Settings(), Player) {}

    NetworkSettings Settings() {
        NetworkSettings settings;
        settings.configurationUrl = Service.Url();
        settings.decimalSeparator = '.';
        settings.isNetworkReachable = [this] { return IsReachable; };
        return settings;
    }

    // Frames of the page and of the client, with a pause for the service's threads.
    bool Until(const std::function<bool()>& done, int maxFrames = 3000, float dt = 1.0f / 60) {
        for (int frame = 0; frame < maxFrames && !done(); ++frame) {
            Stage.RunUpdateHandlers(dt);
            Stage.RunTweens(dt);
            Stage.EndFrame();
            Client.Step(dt);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }

    // Makes a new player on the service and makes it the store's.
    void Register() {
        Client.CreateNewInternalUser();
        ASSERT_TRUE(Until([this] { return Client.ServerReturnedValue().has_value(); }));
        UserDataManager::SetPlayer(User(*Client.ServerReturnedValue()));
    }

    TestLevelService Service;
    StorePlayer Player;
    bool IsReachable = true;
    NetworkManager Client;
};

}  // namespace quoxle_test
