/*
 * Takes a created level from its tested board to a settled post. Remembered posts are kept as JSON
 * text through UserDataManager and told apart by an identity made from their board keys, while
 * LevelPostInFlight holds the identity of the post whose answer is awaited. RememberPendingPost
 * has to run before the sending, because AcceptPostAnswer and PostFailed take the identity from
 * there. A direct answer and a find on the creator's list both end in Accept, whose list of paid
 * numbers keeps one level from costing two tickets.
 */
#include "editor/LevelPublication.h"

#include <algorithm>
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

// What tells a remembered level apart in a list: the board as built. The solution may have been
// bettered since.
constexpr const char* LEVEL_KEYS[] = {"WI", "NR", "NC", "GM", "SM"};
// The numbers already paid for: enough to cover every post a creator could still settle twice.
constexpr std::size_t MAX_PAID_NUMBERS = 100;

// The identity of a level object; empty when a key is missing.
std::string IdentityOf(const nlohmann::json& level) {
    if (!level.is_object()) {
        return "";
    }
    // The values are collected in the order of LEVEL_KEYS, so the key order of the source object
    // does not matter. Their JSON types do count: 5 and "5" give different identities.
    nlohmann::json identity = nlohmann::json::array();
    for (const char* key : LEVEL_KEYS) {
        const auto it = level.find(key);
        if (it == level.end()) {
            return "";
        }
        identity.push_back(*it);
    }
    return identity.dump();
}

std::string IdentityOf(const ChallengeLevel& level) {
    // Going through the serialised form makes a level in memory comparable with a stored record or
    // an entry of the service's list.
    return IdentityOf(nlohmann::json::parse(level.Serialize()));
}

// The remembered levels, oldest first; an earlier version kept one level object.
std::vector<nlohmann::json> Remembered() {
    const std::string text = UserDataManager::PendingLevelPosts();
    if (text.empty()) {
        return {};
    }
    // Parsing does not throw here: broken text gives a discarded value, which is wrapped like a
    // single level, fails IdentityOf and is logged. Callers that change this list and pass it to
    // Keep thereby also drop the unreadable records from the store.
    const nlohmann::json stored = nlohmann::json::parse(text, nullptr, false);
    std::vector<nlohmann::json> levels;
    for (const nlohmann::json& level :
         stored.is_array() ? stored : nlohmann::json::array({stored})) {
        if (!IdentityOf(level).empty()) {
            levels.push_back(level);
        } else {
            // A record that does not read can never be settled.
            DebugHelper::LogError("PendingLevelPost: a remembered post does not read");
        }
    }
    return levels;
}

void Keep(const std::vector<nlohmann::json>& levels) {
    UserDataManager::SetPendingLevelPosts(levels.empty() ? "" : nlohmann::json(levels).dump());
}

void Forget(const std::string& identity) {
    std::vector<nlohmann::json> levels = Remembered();
    const auto kept =
        std::remove_if(levels.begin(), levels.end(),
                       [&](const nlohmann::json& level) { return IdentityOf(level) == identity; });
    // The store is written only when a record was really removed, so forgetting an unknown
    // identity costs no save.
    if (kept != levels.end()) {
        levels.erase(kept, levels.end());
        Keep(levels);
    }
}

bool IsRemembered(const std::string& identity) {
    const std::vector<nlohmann::json> levels = Remembered();
    return std::any_of(levels.begin(), levels.end(),
                       [&](const nlohmann::json& level) { return IdentityOf(level) == identity; });
}

std::vector<int> PaidNumbers() {
    // Text that does not parse counts as no numbers paid, and entries that are not integers are
    // skipped.
    const nlohmann::json stored =
        nlohmann::json::parse(UserDataManager::PaidLevelPosts(), nullptr, false);
    std::vector<int> numbers;
    if (stored.is_array()) {
        for (const nlohmann::json& number : stored) {
            if (number.is_number_integer()) {
                numbers.push_back(number.get<int>());
            }
        }
    }
    return numbers;
}

// The level is online under number: its remembered post goes, and the first time the number is
// met the ticket is spent and the level counted, in one write.
void Accept(const std::string& identity, int number) {
    // The unit must stay a named local that lives to the end of the function, so that all the
    // changes below fall within it.
    const UserDataManager::SaveUnit unit;
    Forget(identity);
    std::vector<int> paid = PaidNumbers();
    // A number can come twice, for example as the answer to the post and again from the creator's
    // list. The second time only the remembered record goes; no ticket is spent.
    if (std::find(paid.begin(), paid.end(), number) != paid.end()) {
        return;
    }
    paid.push_back(number);
    // The newest numbers stand at the end, so the oldest are cut: with 101 entries the first one
    // goes and 100 stay.
    if (paid.size() > MAX_PAID_NUMBERS) {
        paid.erase(paid.begin(), paid.end() - MAX_PAID_NUMBERS);
    }
    UserDataManager::SetPaidLevelPosts(nlohmann::json(paid).dump());
    UserDataManager::UseLandingPermitPoint();
    AnalyticsManager::NewEvent("NewLevelPosted", "Level", std::to_string(number));
    UserDataManager::IncrementNbLevelsCreated();
    AchievementsManager::CheckForBuilderAchievements();
}

}  // namespace

std::vector<std::string> PrepareForPost(const Level& tested, ChallengeLevel& posted) {
    // The copies are made before the checks, so the posted level is changed even when problems are
    // returned. Its WorldID is not copied and must already be set, since it decides which tools
    // the checks allow.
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
    const std::string identity = IdentityOf(posted);
    const std::vector<nlohmann::json> levels = Remembered();
    // Records of this same level are left out, so a retry is not blocked by its own earlier
    // attempt.
    const auto heldBack = std::count_if(levels.begin(), levels.end(), [&](const auto& level) {
        return IdentityOf(level) != identity;
    });
    // One ticket must remain beyond those held back: with 2 other remembered posts, 2 tickets are
    // refused and 3 are enough. With none held back, 0 tickets are refused.
    if (UserDataManager::LandingPermitPoints <= heldBack) {
        return LocalisationHelper::Get("publish_needs_ticket");
    }
    // PrepareForPost lists a short solution among the problems too, so this test must come before
    // the general one or the creator would only read the general text.
    if (posted.Solution.NbMoves() < Config::MIN_NB_MOVES) {
        return EditorRules::WarningText(EditorRules::EditorWarning::TooFewMoves);
    }
    return problems.empty() ? "" : LocalisationHelper::Get("publish_error_text");
}

void RememberPendingPost(const ChallengeLevel& posted) {
    const nlohmann::json level = nlohmann::json::parse(posted.Serialize());
    const std::string identity = IdentityOf(level);
    std::vector<nlohmann::json> levels = Remembered();
    // The older record of the same board is replaced, not updated: the new one goes to the end as
    // the newest and carries the current solution.
    std::erase_if(levels, [&](const nlohmann::json& kept) { return IdentityOf(kept) == identity; });
    levels.push_back(level);
    Keep(levels);
    UserDataManager::LevelPostInFlight = identity;
}

void PostFailed(bool refusedByTheService) {
    if (refusedByTheService) {
        // The record must be forgotten first, because PostAbandoned clears the identity it is
        // found by.
        Forget(UserDataManager::LevelPostInFlight);
    }
    PostAbandoned();
}

void PostAbandoned() {
    UserDataManager::LevelPostInFlight.clear();
}

std::optional<int> AcceptPostAnswer(const std::string& response) {
    int number = 0;
    const char* end = response.data() + response.size();
    const auto [ptr, ec] = std::from_chars(response.data(), end, number);
    // The whole text must be one positive number that fits an int: "42" is taken, while "42 "
    // stops before the end, "+42" does not parse and "0" is out of range. On a refusal
    // LevelPostInFlight stays set, so the caller still has to end the post.
    if (ec != std::errc() || ptr != end || number <= 0) {
        return std::nullopt;
    }
    Accept(std::exchange(UserDataManager::LevelPostInFlight, ""), number);
    return number;
}

std::optional<int> NumberFoundOnline(const ChallengeLevel& posted) {
    // Only SettlePendingPost fills this map; a number that came as a post's direct answer is not
    // found here.
    const auto found = UserDataManager::LevelPostsFoundOnline.find(IdentityOf(posted));
    if (found == UserDataManager::LevelPostsFoundOnline.end()) {
        return std::nullopt;
    }
    return found->second;
}

bool HasPendingPost() {
    return !Remembered().empty();
}

std::vector<PendingPost> PendingPostsToSettle() {
    std::vector<PendingPost> posts;
    for (const nlohmann::json& level : Remembered()) {
        const std::string identity = IdentityOf(level);
        // Reading the key without a check relies on Remembered, which keeps only levels that have
        // every identity key. A world that is not an integer is passed over, though its record
        // stays remembered.
        const nlohmann::json& world = level["WI"];
        if (identity != UserDataManager::LevelPostInFlight && world.is_number_integer()) {
            posts.push_back({identity, world.get<int>()});
        }
    }
    return posts;
}

std::optional<ChallengeLevel> PendingPostLevel(const std::string& identity) {
    // Each level is a copy, so the keys added below never reach the store.
    for (nlohmann::json level : Remembered()) {
        if (IdentityOf(level) != identity) {
            continue;
        }
        // What the service adds to a level it stores; this one has none of it yet.
        level["N"] = 0;
        level["CD"] = DateTime::Now().ToIso8601();
        level["RA"] = 0;
        level["RN"] = 0;
        // A record that cannot be deserialised is logged and the search goes on, ending in no
        // level; the record itself is not removed.
        try {
            ChallengeLevel posted;
            posted.Deserialize(level);
            return posted;
        } catch (const std::exception& error) {
            DebugHelper::LogError(std::string("PendingLevelPost: ") + error.what());
        }
    }
    return std::nullopt;
}

void ForgetPendingPost(const std::string& identity) {
    Forget(identity);
}

SettledPost SettlePendingPost(const std::string& identity, const std::string& page) {
    // This is checked when the page arrives, because the post may have been sent again or
    // forgotten since the page was asked for.
    if (identity == UserDataManager::LevelPostInFlight || !IsRemembered(identity)) {
        return {};
    }
    nlohmann::json list;
    try {
        list = LenientJson::Parse(page);
    } catch (const std::exception&) {
        return {};
    }
    if (!list.is_array()) {
        return {};
    }
    if (list.empty()) {
        return {PendingPostState::NotStored, 0};
    }
    for (const nlohmann::json& listed : list) {
        const auto number = listed.is_object() ? listed.find("N") : listed.end();
        // A remembered identity is never empty, so entries that are not objects or lack a key
        // cannot match. The end test must precede the reads through the iterator.
        if (IdentityOf(listed) == identity && number != listed.end() &&
            number->is_number_integer() && number->get<int>() > 0) {
            Accept(identity, number->get<int>());
            // Accept has removed the record by now, so this map is what lets NumberFoundOnline
            // still recognise the level.
            UserDataManager::LevelPostsFoundOnline[identity] = number->get<int>();
            return {PendingPostState::Online, number->get<int>()};
        }
    }
    return {PendingPostState::NotOnThisPage, 0};
}

}  // namespace LevelPublication
