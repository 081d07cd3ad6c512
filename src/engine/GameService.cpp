/*
 * Simulates sign-in and keeps achievement progress in a preference store. Authenticate must
 * succeed before reports are accepted. The store is held by reference and must outlive the
 * service.
 */
#include "engine/GameService.h"

#include <cmath>

namespace engine {

GameService::GameService(PreferenceStore& store, GameServiceSettings settings)
    : _store(store), _settings(std::move(settings)) {}

void GameService::Authenticate(const SignInCallback& onDone) {
    _isAuthenticated = !_settings.SignInFails;
    if (onDone) {
        onDone(_isAuthenticated,
               _isAuthenticated ? _settings.UserName : "sign-in refused by the game service");
    }
}

std::string GameService::UserName() const {
    return _isAuthenticated ? _settings.UserName : std::string();
}

void GameService::ReportProgress(const std::string& achievementId, double percent,
                                 const ReportCallback& onDone) {
    // Staying empty means success. A percent at or below the stored one also succeeds but writes
    // nothing: after 40, a report of 25 leaves 40.
    std::string error;
    if (!_isAuthenticated) {
        error = "not signed in";
    } else if (achievementId.empty()) {
        error = "no achievement identifier";
    } else if (!std::isfinite(percent) || percent < 0.0 || percent > 100.0) {
        error = "progress out of range";
    } else if (percent > Progress(achievementId)) {
        _store.SetFloat(PROGRESS_KEY_PREFIX + achievementId, static_cast<float>(percent));
        _store.Flush();
    }
    if (onDone) {
        onDone(error.empty(), error);
    }
}

double GameService::Progress(const std::string& achievementId) const {
    return _store.GetFloat(PROGRESS_KEY_PREFIX + achievementId, 0.0f);
}

}  // namespace engine
