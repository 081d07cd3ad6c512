/*
 * Fetches one JSON document over HTTP and settles the values in force from it, falling back on a
 * stored copy and then on defaults. Initialize has to succeed before FetchConfigs starts a
 * transfer. Step, given the frame time, polls that transfer and passes its end, or a time-out, to
 * Complete, which sets the values and then raises the event.
 */
#include "network/RemoteConfigManager.h"

#include "engine/PreferenceStore.h"
#include "model/DebugHelper.h"

RemoteConfigManager::RemoteConfigManager(engine::HttpClient& http, engine::PreferenceStore* cache,
                                         std::string serviceUrl)
    : _http(http), _cache(cache), _serviceUrl(std::move(serviceUrl)) {}

bool RemoteConfigManager::Initialize() {
    if (!_serviceUrl.starts_with("http://") && !_serviceUrl.starts_with("https://")) {
        DebugHelper::LogError("RemoteConfig: the configuration address \"" + _serviceUrl +
                              "\" is not an http or https address");
        return false;
    }
    _isInitialized = true;
    return true;
}

bool RemoteConfigManager::SignInAnonymously() {
    _isSignedIn = _isInitialized;
    return _isSignedIn;
}

void RemoteConfigManager::FetchConfigs() {
    // A call made while a fetch is running is ignored, so one transfer runs at a time and raises
    // one event.
    if (!_isInitialized || _fetch)
        return;
    _fetchElapsed = 0.0f;
    _fetch = _http.Get(_serviceUrl + "config");
}

void RemoteConfigManager::Step(float dt) {
    if (!_fetch)
        return;
    if (_fetch->IsDone()) {
        // Emptying _fetch before Complete raises the event lets a handler call FetchConfigs again
        // at once.
        const auto answer = std::move(_fetch);
        Complete(answer.get());
        return;
    }
    _fetchElapsed += dt;
    if (_fetchElapsed >= FETCH_TIMEOUT) {
        DebugHelper::LogWarning("RemoteConfig: no answer from " + _serviceUrl + "config");
        _http.Cancel(_fetch);
        _fetch.reset();
        // Null stands for a time-out: Complete then goes straight to the stored copy.
        Complete(nullptr);
    }
}

void RemoteConfigManager::Complete(const engine::HttpRequest* answer) {
    if (answer != nullptr && answer->HasError())
        DebugHelper::LogWarning("RemoteConfig: fetch failed: " + answer->Error());
    std::optional<RemoteConfigValues> fetched;
    if (answer != nullptr && !answer->HasError()) {
        fetched = RemoteConfigValues::Parse(answer->Body());
        if (!fetched)
            DebugHelper::LogWarning("RemoteConfig: the fetched configuration is not a JSON object");
    }
    if (fetched) {
        _values = std::move(*fetched);
        if (_cache != nullptr) {
            _cache->SetString(CACHE_KEY, answer->Body());
            _cache->SetString(CACHE_ADDRESS_KEY, _serviceUrl);
            _cache->Flush();
        }
        FetchCompletedEvent.Raise(ConfigOriginEnum::Remote);
        return;
    }
    std::optional<RemoteConfigValues> cached;
    if (_cache != nullptr && _cache->HasKey(CACHE_KEY)) {
        // A copy stored under another address is left in place but passed over, which leads to the
        // defaults.
        if (_cache->GetString(CACHE_ADDRESS_KEY) == _serviceUrl)
            cached = RemoteConfigValues::Parse(_cache->GetString(CACHE_KEY));
        else
            DebugHelper::Log("RemoteConfig: the cached configuration came from another service (" +
                                 _cache->GetString(CACHE_ADDRESS_KEY) + "); it is not used",
                             true);
    }
    if (cached) {
        DebugHelper::LogWarning("RemoteConfig: " + _serviceUrl +
                                " did not answer; using the configuration it gave in an earlier "
                                "run");
        _values = std::move(*cached);
        FetchCompletedEvent.Raise(ConfigOriginEnum::Cached);
        return;
    }
    // An empty object makes the typed reads return their defaults; values from an earlier fetch
    // are dropped too.
    _values = RemoteConfigValues();
    FetchCompletedEvent.Raise(ConfigOriginEnum::Default);
}
