#pragma once

#include <memory>
#include <string>

#include "engine/Event.h"
#include "engine/HttpClient.h"
#include "network/RemoteConfigValues.h"

namespace engine {
class PreferenceStore;
}

// Where the values of a completed fetch came from.
enum class ConfigOriginEnum : int { Default = 0, Cached = 1, Remote = 2 };

// The remote configuration: a small JSON object served by the level service at "config". A
// fetched document is kept in the preference store with the address it came from, so a later run
// that cannot fetch from that same address still has the values of an earlier one. Stepped once per
// frame; the fetch gives up after FETCH_TIMEOUT seconds of frame time.
class RemoteConfigManager {
public:
    static constexpr const char* CACHE_KEY = "RemoteConfigDocument";
    // The configuration address the cached document came from: it is used for that one only.
    static constexpr const char* CACHE_ADDRESS_KEY = "RemoteConfigAddress";
    static constexpr float FETCH_TIMEOUT = 30.0f;

    // serviceUrl is the base address the document is fetched under; cache may be none.
    RemoteConfigManager(engine::HttpClient& http, engine::PreferenceStore* cache,
                        std::string serviceUrl);

    // False (with the reason logged) when there is no usable configuration address.
    bool Initialize();
    // The service needs no account: the anonymous sign-in only remembers that it happened.
    bool IsSignedIn() const { return _isSignedIn; }
    bool SignInAnonymously();
    // Starts fetching; FetchCompletedEvent follows from a later Step.
    void FetchConfigs();
    void Step(float dt);

    engine::Event<ConfigOriginEnum> FetchCompletedEvent;

    // The values in force: those of the last completed fetch, by its origin.
    const RemoteConfigValues& Values() const { return _values; }

private:
    void Complete(const engine::HttpRequest* answer);

    engine::HttpClient& _http;
    engine::PreferenceStore* _cache;
    std::string _serviceUrl;
    bool _isInitialized = false;
    bool _isSignedIn = false;
    std::shared_ptr<engine::HttpRequest> _fetch;
    float _fetchElapsed = 0.0f;
    RemoteConfigValues _values;
};
