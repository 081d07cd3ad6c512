#include "network/RemoteConfigManager.h"

#include <limits>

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
    if (!_isInitialized || _fetch)
        return;
    _fetchElapsed = 0.0f;
    _fetch = _http.Get(_serviceUrl + "config");
}

void RemoteConfigManager::Step(float dt) {
    if (!_fetch)
        return;
    if (_fetch->IsDone()) {
        const auto answer = std::move(_fetch);
        Complete(answer.get());
        return;
    }
    _fetchElapsed += dt;
    if (_fetchElapsed >= FETCH_TIMEOUT) {
        DebugHelper::LogWarning("RemoteConfig: no answer from " + _serviceUrl + "config");
        _http.Cancel(_fetch);
        _fetch.reset();
        Complete(nullptr);
    }
}

void RemoteConfigManager::Complete(const engine::HttpRequest* answer) {
    if (answer != nullptr && answer->HasError())
        DebugHelper::LogWarning("RemoteConfig: fetch failed: " + answer->Error());
    std::optional<nlohmann::json> fetched;
    if (answer != nullptr && !answer->HasError()) {
        fetched = ParseDocument(answer->Body());
        if (!fetched)
            DebugHelper::LogWarning("RemoteConfig: the fetched configuration is not a JSON object");
    }
    if (fetched) {
        _values = std::move(*fetched);
        if (_cache != nullptr) {
            _cache->SetString(CACHE_KEY, answer->Body());
            _cache->Flush();
        }
        FetchCompletedEvent.Raise(ConfigOriginEnum::Remote);
        return;
    }
    std::optional<nlohmann::json> cached;
    if (_cache != nullptr && _cache->HasKey(CACHE_KEY))
        cached = ParseDocument(_cache->GetString(CACHE_KEY));
    if (cached) {
        _values = std::move(*cached);
        FetchCompletedEvent.Raise(ConfigOriginEnum::Cached);
        return;
    }
    _values = nlohmann::json::object();
    FetchCompletedEvent.Raise(ConfigOriginEnum::Default);
}

int RemoteConfigManager::GetInt(const std::string& key, int defaultValue) const {
    const auto found = _values.find(key);
    if (found == _values.end() || !found->is_number_integer())
        return defaultValue;
    constexpr long long kMin = std::numeric_limits<int>::min();
    constexpr long long kMax = std::numeric_limits<int>::max();
    if (found->is_number_unsigned()) {
        const auto value = found->get<unsigned long long>();
        return value <= static_cast<unsigned long long>(kMax) ? static_cast<int>(value)
                                                              : defaultValue;
    }
    const auto value = found->get<long long>();
    return value >= kMin && value <= kMax ? static_cast<int>(value) : defaultValue;
}

std::string RemoteConfigManager::GetString(const std::string& key,
                                           const std::string& defaultValue) const {
    const auto found = _values.find(key);
    if (found == _values.end() || !found->is_string())
        return defaultValue;
    return found->get<std::string>();
}

std::optional<nlohmann::json> RemoteConfigManager::ParseDocument(std::string_view text) {
    nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    if (!document.is_object())
        return std::nullopt;
    return document;
}
