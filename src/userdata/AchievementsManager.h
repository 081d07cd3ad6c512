#pragma once

#include <ostream>
#include <string>

#include "engine/GameService.h"
#include "engine/Subscription.h"
#include "userdata/AchievementEnum.h"
#include "userdata/AchievementIdentifiers.h"
#include "userdata/DevicePlatformEnum.h"

// Reports the game's achievements to the platform's game service. No achievement state is kept
// here: each check reads a counter of the progress store and reports every tier the counter has
// reached, relying on the service to ignore repeated reports. Nothing is reported until the local
// player has signed in.
class AchievementsManager {
public:
    // Starts the sign-in. Without a service the sign-in fails at once and nothing is ever reported.
    static void Init(engine::GameService* service, DevicePlatformEnum platform,
                     AchievementIdentifiers identifiers = AchievementIdentifiers());
    // Forgets the game service: nothing is reported until the next Init.
    static void Exit();
    // Back to the state before any Init, for tests.
    static void Reset();

    static void CompleteAchievement(AchievementEnum achievement);
    static void ProgressAchievement(AchievementEnum achievement, float percent);
    // The identifier on the running platform's service; empty (with an error logged) when it has
    // none.
    static std::string GetAchievementID(AchievementEnum achievement);
    // The game service's achievements screen: every achievement with the progress the service
    // holds.
    static void DisplayAchievementsList();
    static void WriteAchievementsList(std::ostream& out);

    static void CheckForWorldsCompletionAchievements();
    static void CheckForSingleWorldCompletion(int worldId);
    static void CheckForChallengeTakerAchievements();
    static void CheckForChallengesWonAchievements();
    static void CheckForBuilderAchievements();
    static void CheckForTriesAchievements();
    static void CheckForRatingAchievements();
    static void CheckForBlackholeFallsAchievements();
    static void CheckForBraggerAchievements();
    static void CheckForEraserAchievement();
    static void CheckForHintsAchievements();
    static void CheckForBadgesAchievements();

    static inline bool IsActivated = false;

    // Campaign levels of a world to have played (or to hold medals in) for its achievements.
    static constexpr int WORLD_COMPLETION_NB_LEVELS = 24;

private:
    struct Tier {
        int Threshold;
        AchievementEnum Achievement;
    };
    // Reports the tiers in ascending order, stopping at the first that count has not reached.
    static void CompleteTiers(int count, std::initializer_list<Tier> tiers);
    static void HandleSignedIn(bool success, const std::string& userNameOrError);

    static inline engine::GameService* _service = nullptr;
    static inline DevicePlatformEnum _platform = DevicePlatformEnum::Desktop;
    static inline AchievementIdentifiers _identifiers;
    static inline engine::Subscription _unlockSubscription;
};
