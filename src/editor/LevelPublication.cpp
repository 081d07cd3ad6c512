/*
 * Copies a tested level into the one to be posted and checks it, then turns the service's reply
 * into changes of the player's data. The two functions share no state, so the caller has to keep
 * their order: prepare, send, accept.
 */
#include "editor/LevelPublication.h"

#include <charconv>

#include "model/AnalyticsManager.h"
#include "model/LevelChecks.h"
#include "model/WorldFacts.h"
#include "userdata/AchievementsManager.h"
#include "userdata/UserDataManager.h"

namespace LevelPublication {

std::vector<std::string> PrepareForPost(const Level& tested, ChallengeLevel& posted) {
    posted.GoalMatrix = tested.GoalMatrix;
    posted.StartMatrix = tested.StartMatrix;
    posted.Solution = tested.Solution;
    return LevelChecks::FindProblems(posted.GoalMatrix.NbRows, posted.GoalMatrix.NbCols,
                                     posted.GoalMatrix.Serialize(),
                                     posted.StartMatrix.Serialize(), &posted.Solution,
                                     WorldFacts::ToolsOf(posted.WorldID));
}

std::optional<int> AcceptPostAnswer(const std::string& response) {
    int number = 0;
    const char* end = response.data() + response.size();
    // The whole text has to be the number: "12" gives 12, while "12 ", "12a", "" and "0" are
    // refused, as is a number too large for an int.
    const auto [ptr, ec] = std::from_chars(response.data(), end, number);
    if (ec != std::errc() || ptr != end || number <= 0) {
        return std::nullopt;
    }
    UserDataManager::UseLandingPermitPoint();
    AnalyticsManager::NewEvent("NewLevelPosted", "Level", std::to_string(number));
    UserDataManager::IncrementNbLevelsCreated();
    AchievementsManager::CheckForBuilderAchievements();
    return number;
}

}  // namespace LevelPublication
