#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Subscription.h"
#include "network/NetworkManager.h"
#include "network/NetworkPlayerContext.h"
#include "server/LevelService.h"
#include "server/ServerSettings.h"

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& Path() const { return _path; }

private:
    std::filesystem::path _path;
};

struct TestPlayer : NetworkPlayerContext {
    std::string Id;
    std::string DisplayName;
    int WorldId = 1;
    std::vector<int> Bought;

    std::string PlayerId() const override { return Id; }
    std::string PlayerDisplayName() const override { return DisplayName; }
    int CurrentWorldId() const override { return WorldId; }
    std::vector<int> ChallengeLevelsBought() const override { return Bought; }
};

// A real level service on a free loopback port with its own SQLite file. Its remote
// configuration says "Available" and names the service itself unless SetConfig says otherwise.
class TestLevelService {
public:
    explicit TestLevelService(std::function<void(server::ServerSettings&)> adjust = {});
    std::string Url() const;
    void SetConfig(int serverStatus, const std::string& serverUrl);

private:
    TempFolder _folder;
    std::filesystem::path _configFile;
    server::LevelService _service;
};

// A loopback socket that takes connections and says nothing until told to: the peer of a request
// that never answers.
class SilentPeer {
public:
    SilentPeer();
    ~SilentPeer();
    std::string Url() const;
    // Takes the waiting connection (false when there is none yet) and writes raw bytes on it.
    bool AcceptAndSend(const std::string& bytes);
    // Takes the next waiting connection, in the order they came, in place of the one taken
    // before, and writes raw bytes on it; false when none waits.
    bool AcceptNextAndSend(const std::string& bytes);

private:
    int _listener = -1;
    int _connection = -1;
    unsigned short _port = 0;
};

// The online client with a recording of its three events.
class ClientHarness {
public:
    explicit ClientHarness(std::string configurationUrl, engine::PreferenceStore* cache = nullptr);

    // Runs frames of dt seconds, with a short real pause each so the service threads can answer,
    // until done holds; false when it still does not after maxFrames.
    bool StepUntil(const std::function<bool()>& done, float dt = 1.0f / 60.0f,
                   int maxFrames = 10000);
    // Init, then frames until the configuration fetch has been answered.
    bool Configure();
    // Frames until one more outcome event than now has been raised.
    bool AwaitOutcome();
    size_t NbOutcomes() const { return Values.size() + Errors.size() + TimeOuts.size(); }

    TestPlayer Player;
    NetworkManager Client;
    std::vector<ServerReturnedValueEventArgs> Values;
    std::vector<ServerReturnedErrorEventArgs> Errors;
    std::vector<ServerTimedOutEventArgs> TimeOuts;

private:
    engine::Subscription _onValue;
    engine::Subscription _onError;
    engine::Subscription _onTimeOut;
};

// A 3 x 3 level of world 1 that one move solves, though its own solution takes two.
ChallengeLevel SmallLevel(const std::string& creatorId);
