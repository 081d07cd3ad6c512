#include "editor/LevelPublication.h"

#include <charconv>

#include "content/LocalisationHelper.h"
#include "editor/EditorRules.h"
#include "model/AnalyticsManager.h"
#include "model/Config.h"
#include "model/DateTime.h"
#include "model/DebugHelper.h"
#include "model/LenientJson.h"
#include "model/LevelChecks.h"
#include "model/WorldFacts.h"
#include "userdata/AchievementsManager.h"
#include "userdata/UserDataManager.h"

namespace LevelPublication {
namespace {

// What tells the pending level apart in a list: the board as built. The solution may have been
// bettered since.
constexpr const char* LEVEL_KEYS[] = {"WI", "NR", "NC", "GM", "SM"};

nlohmann::json PendingLevel() {
    const std::string text = UserDataManager::PendingLevelPost();
    if (text.empty()) {
        return nullptr;
    }
    nlohmann::json level = nlohmann::json::parse(text, nullptr, false);
    return level.is_object() ? level : nullptr;
}

bool IsSameLevel(const nlohmann::json& pending, const nlohmann::json& listed) {
    if (!listed.is_object()) {
        return false;
    }
    for (const char* key : LEVEL_KEYS) {
        const auto it = listed.find(key);
        if (it == listed.end() || *it != pending.at(key)) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::vector<std::string> PrepareForPost(const Level& tested, ChallengeLevel& posted) {
    posted.GoalMatrix = tested.GoalMatrix;
    posted.StartMatrix = tested.StartMatrix;
    posted.Solution = tested.Solution;
    std::vector<std::string> problems = LevelChecks::FindProblems(
        posted.GoalMatrix.NbRows, posted.GoalMatrix.NbCols, posted.GoalMatrix.Serialize(),
        posted.StartMatrix.Serialize(), &posted.Solution, WorldFacts::ToolsOf(posted.WorldID));
    if (posted.Solution.NbMoves() < Config::MIN_NB_MOVES) {
        problems.push_back("the solution has " + std::to_string(posted.Solution.NbMoves()) +
                           " moves; a created level takes at least " +
                           std::to_string(Config::MIN_NB_MOVES));
    }
    return problems;
}

std::string RefusalText(const ChallengeLevel& posted, const std::vector<std::string>& problems) {
    if (UserDataManager::LandingPermitPoints <= (HasPendingPost() ? 1 : 0)) {
        return LocalisationHelper::Get("publish_needs_ticket");
    }
    if (posted.Solution.NbMoves() < Config::MIN_NB_MOVES) {
        return EditorRules::WarningText(EditorRules::EditorWarning::TooFewMoves);
    }
    return problems.empty() ? "" : LocalisationHelper::Get("publish_error_text");
}

void RememberPendingPost(const ChallengeLevel& posted) {
    UserDataManager::SetPendingLevelPost(posted.Serialize());
}

void ForgetPendingPost() {
    if (HasPendingPost()) {
        UserDataManager::SetPendingLevelPost("");
    }
}

bool HasPendingPost() {
    return !UserDataManager::PendingLevelPost().empty();
}

int PendingPostWorld() {
    const nlohmann::json level = PendingLevel();
    const auto world = level.is_object() ? level.find("WI") : level.end();
    return level.is_object() && world != level.end() && world->is_number_integer()
               ? world->get<int>()
               : 0;
}

std::optional<int> AcceptPostAnswer(const std::string& response) {
    int number = 0;
    const char* end = response.data() + response.size();
    const auto [ptr, ec] = std::from_chars(response.data(), end, number);
    if (ec != std::errc() || ptr != end || number <= 0) {
        return std::nullopt;
    }
    ForgetPendingPost();
    UserDataManager::UseLandingPermitPoint();
    AnalyticsManager::NewEvent("NewLevelPosted", "Level", std::to_string(number));
    UserDataManager::IncrementNbLevelsCreated();
    AchievementsManager::CheckForBuilderAchievements();
    return number;
}

SettledPost SettlePendingPost(const std::string& creatorsLevels) {
    const nlohmann::json pending = PendingLevel();
    bool complete = pending.is_object();
    for (const char* key : LEVEL_KEYS) {
        complete = complete && pending.contains(key);
    }
    if (!complete) {
        // A record that does not read can never be settled.
        DebugHelper::LogError("PendingLevelPost: the remembered post does not read");
        ForgetPendingPost();
        return {PendingPostState::NotStored, 0};
    }
    nlohmann::json list;
    try {
        list = LenientJson::Parse(creatorsLevels);
    } catch (const std::exception&) {
        return {};
    }
    if (!list.is_array()) {
        return {};
    }
    for (const nlohmann::json& listed : list) {
        if (IsSameLevel(pending, listed) && listed.contains("N")) {
            if (const auto number = AcceptPostAnswer(listed["N"].dump())) {
                return {PendingPostState::Online, *number};
            }
        }
    }
    return {PendingPostState::NotStored, 0};
}

std::optional<ChallengeLevel> PendingPostLevel() {
    nlohmann::json level = PendingLevel();
    if (!level.is_object()) {
        return std::nullopt;
    }
    // What the service adds to a level it stores; this one has none of it yet.
    level["N"] = 0;
    level["CD"] = DateTime::Now().ToIso8601();
    level["RA"] = 0;
    level["RN"] = 0;
    try {
        ChallengeLevel posted;
        posted.Deserialize(level);
        return posted;
    } catch (const std::exception& error) {
        DebugHelper::LogError(std::string("PendingLevelPost: ") + error.what());
        return std::nullopt;
    }
}

}  // namespace LevelPublication
