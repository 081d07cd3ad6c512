/*
 * Decides from the player's counters which achievements are earned and reports them to the game
 * service. Init stores the service and starts the sign-in, and HandleSignedIn sets IsActivated,
 * without which no report is sent. The CheckFor methods read UserDataManager, mostly pass a count
 * to CompleteTiers, and from there each achievement goes through CompleteAchievement and
 * ProgressAchievement to the service. All state is static, so Init comes before any reporting and
 * Exit before the service is destroyed.
 */
#include "userdata/AchievementsManager.h"

#include <charconv>
#include <iostream>

#include "model/DebugHelper.h"
#include "model/WorldLevelID.h"
#include "userdata/UserDataManager.h"

namespace {

// The float's shortest decimal form: 100 for 100.0, 12.5 for 12.5.
std::string PercentText(float percent) {
    // std::to_chars writes no terminating zero, so the string is built from the start and end
    // pointers.
    char text[32];
    auto [end, error] = std::to_chars(text, text + sizeof text, percent);
    return error == std::errc() ? std::string(text, end) : std::string("?");
}

struct WorldAchievements {
    AchievementEnum Visitor;
    AchievementEnum Master;
};

// Gives nothing for a world without achievements; a new world needs a case here and its number in
// CheckForWorldsCompletionAchievements.
std::optional<WorldAchievements> AchievementsOfWorld(int worldId) {
    switch (worldId) {
        case 1:
            return WorldAchievements{AchievementEnum::TerraVisitor, AchievementEnum::TerraMaster};
        case 2:
            return WorldAchievements{AchievementEnum::LunaVisitor, AchievementEnum::LunaMaster};
        case 3:
            return WorldAchievements{AchievementEnum::ZygmaVisitor, AchievementEnum::ZygmaMaster};
        default:
            return std::nullopt;
    }
}

}  // namespace

void AchievementsManager::Init(engine::GameService* service, DevicePlatformEnum platform,
                               AchievementIdentifiers identifiers) {
    _service = service;
    _platform = platform;
    _identifiers = std::move(identifiers);
    // Cleared before Authenticate, because its callback sets the flag and clearing it later could
    // undo a sign-in.
    IsActivated = false;
    // Subscribed even when there is no service; the handler then runs, but CompleteAchievement
    // drops the result because IsActivated is false.
    _unlockSubscription = UserDataManager::ChallengeLevelUnlockedEvent.Subscribe(
        [] { CheckForChallengeTakerAchievements(); });
    DebugHelper::Log("authenticating...");
    if (_service == nullptr) {
        DebugHelper::LogError("Authentication failed: no game service on this platform");
        return;
    }
    _service->Authenticate(HandleSignedIn);
}

// The string is the user's name on success and the error text on failure. After a failure
// IsActivated stays false, so later reports are dropped.
void AchievementsManager::HandleSignedIn(bool success, const std::string& userNameOrError) {
    if (!success) {
        DebugHelper::LogWarning("Authentication failed: " + userNameOrError);
        return;
    }
    DebugHelper::Log("Authenticated, name: " + userNameOrError);
    // Set before the checks below, which would otherwise report nothing.
    IsActivated = true;
    // Achievements earned while signed out are reported now.
    CheckForWorldsCompletionAchievements();
    CheckForChallengeTakerAchievements();
    CheckForRatingAchievements();
    CheckForBadgesAchievements();
}

// Leaves the platform and the identifiers as they are; Reset also puts those back to their
// defaults.
void AchievementsManager::Exit() {
    _unlockSubscription.Cancel();
    IsActivated = false;
    _service = nullptr;
}

void AchievementsManager::Reset() {
    Exit();
    _platform = DevicePlatformEnum::Desktop;
    _identifiers = AchievementIdentifiers();
}

// Completion is progress of 100 percent. While signed out the call is dropped and not queued, so
// an achievement is reported only if a later check finds it earned again.
void AchievementsManager::CompleteAchievement(AchievementEnum achievement) {
    if (IsActivated) {
        ProgressAchievement(achievement, 100.0f);
    }
}

// The percentage runs from 0 to 100. The outcome is only logged: the caller is not told of a
// failure, and there is no retry.
void AchievementsManager::ProgressAchievement(AchievementEnum achievement, float percent) {
    if (!IsActivated || _service == nullptr) {
        return;
    }
    std::string id = GetAchievementID(achievement);
    std::string name = AchievementName(achievement);
    _service->ReportProgress(id, percent, [&](bool success, const std::string&) {
        if (success) {
            DebugHelper::Log("Successfully reported achievement " + name + " progress to " +
                             PercentText(percent) + "%");
        } else {
            DebugHelper::LogWarning("Failed to report achievement " + name + " (achievement ID : " +
                                    id + "), progress to " + PercentText(percent) + "%");
        }
    });
}

// A missing identifier is logged as an error, and the empty string is still returned.
std::string AchievementsManager::GetAchievementID(AchievementEnum achievement) {
    const std::string& id = _identifiers.For(_platform, achievement);
    if (id.empty()) {
        DebugHelper::LogError("unknown achievement ID for achievement " +
                              AchievementName(achievement));
    }
    return id;
}

void AchievementsManager::DisplayAchievementsList() {
    WriteAchievementsList(std::cout);
}

// Asks the service for its stored progress and does not look at IsActivated, so the list can be
// written without a sign-in. Progress of 40 gives "[ ] TerraVisitor (40%)", 100 gives "[x]
// TerraVisitor", and 0 gives the empty box without a percentage.
void AchievementsManager::WriteAchievementsList(std::ostream& out) {
    int nbComplete = 0;
    for (int i = 0; i < NB_ACHIEVEMENTS; ++i) {
        auto achievement = static_cast<AchievementEnum>(i);
        // Looked up directly and not through GetAchievementID, which would log an error for every
        // achievement the platform lacks.
        const std::string& id = _identifiers.For(_platform, achievement);
        // Without a service or an identifier the achievement counts as not started.
        double progress = _service != nullptr && !id.empty() ? _service->Progress(id) : 0.0;
        nbComplete += progress >= 100.0 ? 1 : 0;
        out << (progress >= 100.0 ? "[x] " : "[ ] ") << AchievementName(achievement);
        if (progress > 0.0 && progress < 100.0) {
            out << " (" << PercentText(static_cast<float>(progress)) << "%)";
        }
        out << '\n';
    }
    out << nbComplete << " of " << NB_ACHIEVEMENTS << " achievements complete\n";
}

// Tiers must be listed by rising threshold, because the first one not reached ends the loop. A
// count of 12 against 1, 10 and 30 completes the first two and stops at 30. Tiers already reached
// are reported again on each call.
void AchievementsManager::CompleteTiers(int count, std::initializer_list<Tier> tiers) {
    for (const Tier& tier : tiers) {
        if (count < tier.Threshold) {
            return;
        }
        CompleteAchievement(tier.Achievement);
    }
}

void AchievementsManager::CheckForWorldsCompletionAchievements() {
    for (int worldId : {1, 2, 3}) {
        CheckForSingleWorldCompletion(worldId);
    }
}

void AchievementsManager::CheckForSingleWorldCompletion(int worldId) {
    std::optional<WorldAchievements> achievements = AchievementsOfWorld(worldId);
    if (!achievements) {
        DebugHelper::LogWarning("CheckForWorldCompletion, unknown worldId " +
                                std::to_string(worldId));
        return;
    }
    int nbPlayed = 0;
    int nbBadged = 0;
    for (const auto& [key, state] : UserDataManager::CampaignLevelState) {
        if (WorldLevelID::IsInWorld(key, worldId)) {
            // A badged level adds to both counts, so nbBadged never exceeds nbPlayed. That is why
            // the Master test can sit inside the Visitor test without missing a case.
            nbPlayed += state != LevelStateEnum::Unresolved ? 1 : 0;
            nbBadged += state == LevelStateEnum::Badged ? 1 : 0;
        }
    }
    if (nbPlayed >= WORLD_COMPLETION_NB_LEVELS) {
        CompleteAchievement(achievements->Visitor);
        if (nbBadged >= WORLD_COMPLETION_NB_LEVELS) {
            CompleteAchievement(achievements->Master);
        }
    }
}

// Runs after sign-in and on each unlocked challenge level; the count is the size of the bought
// collection.
void AchievementsManager::CheckForChallengeTakerAchievements() {
    CompleteTiers(static_cast<int>(UserDataManager::ChallengeLevelsBought.size()),
                  {{1, AchievementEnum::NoviceChallengesTaker},
                   {10, AchievementEnum::ExpertChallengesTaker},
                   {30, AchievementEnum::MasterChallengesTaker}});
}

void AchievementsManager::CheckForChallengesWonAchievements() {
    CompleteTiers(UserDataManager::NbChallengesWon, {{1, AchievementEnum::NoviceChallenger},
                                                     {10, AchievementEnum::ExpertChallenger},
                                                     {30, AchievementEnum::MasterChallenger}});
}

void AchievementsManager::CheckForBuilderAchievements() {
    CompleteTiers(UserDataManager::NbLevelsCreated, {{1, AchievementEnum::NoviceBuilder},
                                                     {10, AchievementEnum::ExpertBuilder},
                                                     {30, AchievementEnum::MasterBuilder}});
}

// Counts restarts of the current level, not a total over all levels.
void AchievementsManager::CheckForTriesAchievements() {
    CompleteTiers(UserDataManager::StateCurrentLevelNbRestarts, {{10, AchievementEnum::Tenacious}});
}

void AchievementsManager::CheckForRatingAchievements() {
    CompleteTiers(static_cast<int>(UserDataManager::ChallengeLevelsRated.size()),
                  {{1, AchievementEnum::Critic}});
}

// The top tier is 25 here, where the other three-tier checks use 30.
void AchievementsManager::CheckForBlackholeFallsAchievements() {
    CompleteTiers(UserDataManager::NbBlackholeFalls, {{1, AchievementEnum::NoviceFaller},
                                                      {10, AchievementEnum::ExpertFaller},
                                                      {25, AchievementEnum::MasterFaller}});
}

void AchievementsManager::CheckForBraggerAchievements() {
    CompleteTiers(UserDataManager::NbLevelsShared, {{1, AchievementEnum::NoviceBragger},
                                                    {10, AchievementEnum::ExpertBragger},
                                                    {30, AchievementEnum::MasterBragger}});
}

void AchievementsManager::CheckForEraserAchievement() {
    CompleteTiers(UserDataManager::NbVehicleErasedInEditor, {{10, AchievementEnum::Eraser}});
}

void AchievementsManager::CheckForHintsAchievements() {
    CompleteTiers(UserDataManager::NbHintsBoughtTotal(),
                  {{1, AchievementEnum::NoviceLightSeeker},
                   {10, AchievementEnum::ExpertLightSeeker},
                   {30, AchievementEnum::MasterLightSeeker}});
}

// The lower tiers differ from the usual 1 and 10: 17 badges complete the tiers at 5 and 15 but not
// the one at 30.
void AchievementsManager::CheckForBadgesAchievements() {
    CompleteTiers(UserDataManager::TotalNbCampaignBadges(), {{5, AchievementEnum::NoviceBadger},
                                                             {15, AchievementEnum::ExpertBadger},
                                                             {30, AchievementEnum::MasterBadger}});
}
