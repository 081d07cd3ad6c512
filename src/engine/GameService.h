#pragma once

#include <functional>
#include <string>

#include "engine/PreferenceStore.h"

namespace engine {

// How the local game service behaves.
struct GameServiceSettings {
    // When set, every sign-in is refused (to exercise the signed-out paths).
    bool SignInFails = false;
    // The local user's name; empty when the service knows no name.
    std::string UserName;
};

// The game service of the desktop platform: a local stand-in for a platform's achievement
// service. Sign-in answers through a callback; achievement progress is recorded in the preference
// store under "GameService.Progress." + identifier and only ever rises, so repeated reports are
// harmless.
class GameService {
public:
    using SignInCallback = std::function<void(bool success, const std::string& userNameOrError)>;
    using ReportCallback = std::function<void(bool success, const std::string& error)>;

    static constexpr const char* PROGRESS_KEY_PREFIX = "GameService.Progress.";

    GameService(PreferenceStore& store, GameServiceSettings settings);

    // Asks the service to sign the local user in; the callback runs before this returns.
    void Authenticate(const SignInCallback& onDone);
    bool IsAuthenticated() const { return _isAuthenticated; }
    // The signed-in user's name; empty when signed out.
    std::string UserName() const;

    // Records percent (0 to 100) of the achievement; refused when signed out, for an empty
    // identifier or a percent outside 0 to 100. The store is flushed after a change.
    void ReportProgress(const std::string& achievementId, double percent,
                        const ReportCallback& onDone);
    // The highest percent reported for the achievement, 0 when none.
    double Progress(const std::string& achievementId) const;

private:
    PreferenceStore& _store;
    GameServiceSettings _settings;
    bool _isAuthenticated = false;
};

}  // namespace engine
