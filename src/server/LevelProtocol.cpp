/*
 * Turns the fields of a client request into an answer, or into a write to be applied later. Lists,
 * downloads and searches read the store at once; a new player, level, rating or solution becomes a
 * closure that owns copies of the checked values and runs on the store it is handed. What was
 * learned before that run, such as whether a player is recorded, can be out of date by then, so
 * the closures go by the results of the store's own calls.
 */
#include "server/LevelProtocol.h"

#include <sys/random.h>

#include <nlohmann/json.hpp>

#include "model/BoardRules.h"
#include "model/Config.h"
#include "model/DateTime.h"
#include "model/WorldFacts.h"
#include "server/LevelPayload.h"
#include "server/LevelRepost.h"
#include "server/LevelValidator.h"
#include "server/ProtocolFields.h"

namespace server {
namespace {

constexpr int kMaxLevelNumber = 999999999;
// Page numbers are read up to this; a deeper page than the settings serve is an empty one.
constexpr int MAX_PAGE_NUMBER_TEXT = 999999999;
constexpr std::size_t kMaxKnownPlayers = 100000;

std::string Now() {
    return DateTime::Now().ToIso8601();
}

// Player ids are the only thing that identifies a player, so they come from the kernel's
// random source: 18 decimal digits, about 60 bits, never starting with 0.
std::string NewPlayerId() {
    unsigned long long random = 0;
    // A failure comes back as -1, which this comparison turns into a huge unsigned value, so it
    // differs from the size just as a short read does.
    if (getrandom(&random, sizeof random, 0) != sizeof random) {
        throw StoreError("no random source for a player id");
    }
    // The remainder lies between 0 and 9e17 - 1, so the sum runs from 1e17 to 1e18 - 1, all 18
    // digits long: a draw of 9e17 + 5 gives 100000000000000005.
    constexpr unsigned long long low = 100000000000000000ULL;
    return std::to_string(low + random % (9 * low));
}

ServiceAnswer BadField(std::string_view name) {
    return ServiceAnswer::Refusal(400, "Missing or malformed field \"" + std::string(name) + "\"");
}

}  // namespace

LevelProtocol::LevelProtocol(LevelStore& store, const ServerSettings& settings,
                             DownloadCounter& downloads)
    : _store(store), _settings(settings), _downloads(downloads) {}

// Only a found id is remembered. A false result holds for this moment alone, since another write
// may record the player before the caller's write runs; that write then tries CreatePlayer, whose
// result settles it.
bool LevelProtocol::IsRecorded(const std::string& id) {
    if (_knownPlayers.contains(id)) {
        return true;
    }
    if (!_store.PlayerExists(id)) {
        return false;
    }
    if (_knownPlayers.size() >= kMaxKnownPlayers) {
        _knownPlayers.clear();
    }
    _knownPlayers.insert(id);
    return true;
}

std::optional<ServiceAnswer> LevelProtocol::RefuseMalformedPlayer(const std::string* id) {
    if (id == nullptr || !ParsePlayerId(*id)) {
        return ServiceAnswer::Refusal(400, "Malformed player id");
    }
    return std::nullopt;
}

ProtocolStep LevelProtocol::CreateNewInternalUser() {
    return ProtocolWrite{[](LevelStore& store) {
        // A collision among 9e17 ids is all but impossible; a few draws settle it for good.
        for (int attempt = 0; attempt < 4; ++attempt) {
            std::string id = NewPlayerId();
            // The insert itself is the test for a free id, so there is no gap between a check and
            // the insert.
            if (store.CreatePlayer(id, Now())) {
                return ProtocolWrite::Result{ServiceAnswer::Success(std::move(id)), std::nullopt, 0,
                                             1};
            }
        }
        throw StoreError("could not draw a free player id");
    }};
}

// Reads segments 2 to 4 by index, so the caller must pass at least five. World and page are
// checked first, then segment 2, which is refused when malformed even for a page past the last.
LevelProtocol::ListAnswer LevelProtocol::GetList(ServiceMethod method,
                                                 const std::vector<std::string>& segments) {
    const auto world =
        ParseInteger(segments[3], WorldFacts::FIRST_WORLD_ID, WorldFacts::LAST_PLAYABLE_WORLD_ID);
    if (!world) {
        return {ServiceAnswer::Refusal(400, "Malformed or unknown world")};
    }
    const auto page = ParseInteger(segments[4], 1, MAX_PAGE_NUMBER_TEXT);
    if (!page) {
        return {ServiceAnswer::Refusal(400, "Malformed page number")};
    }
    // Deeper pages are not scanned: past the last page served the list has ended, as a page
    // after the last level says.
    const bool isPastTheLastPage = *page > _settings.maxPageNumber;
    // Page 1 starts at 0 and page 3 at 18. The product is skipped for a page past the last, since
    // a page number near 999999999 times 9 would overflow an int.
    const int offset = isPastTheLastPage ? 0 : (*page - 1) * PAGE_SIZE;

    // Here segment 2 holds level numbers instead of a player id, so this branch must come before
    // the player check.
    if (method == ServiceMethod::GetMyChallengeLevels) {
        const auto numbers = ParseLevelNumberList(segments[2], MAX_LISTED_LEVELS);
        if (!numbers) {
            return {ServiceAnswer::Refusal(400, "Malformed list of level numbers")};
        }
        if (isPastTheLastPage) {
            return {ServiceAnswer::Success(LevelListPayload({}))};
        }
        return {ServiceAnswer::Success(
            LevelListPayload(_store.ListedLevels(*numbers, *world, offset, PAGE_SIZE)))};
    }
    if (auto refusal = RefuseMalformedPlayer(&segments[2])) {
        return {*refusal};
    }
    if (isPastTheLastPage) {
        return {ServiceAnswer::Success(LevelListPayload({}))};
    }
    ListKind kind = ListKind::Created;
    std::vector<StoredLevel> levels;
    switch (method) {
        case ServiceMethod::GetRecentLevels:
            kind = ListKind::Recent;
            levels = _store.RecentLevels(*world, offset, PAGE_SIZE);
            break;
        case ServiceMethod::GetTopLevels:
            kind = ListKind::Top;
            levels = _store.TopLevels(*world, offset, PAGE_SIZE);
            break;
        default:
            levels = _store.CreatedLevels(segments[2], *world, offset, PAGE_SIZE);
            break;
    }
    // Only a created list depends on the player; recent and top pages carry an empty id, so their
    // description does not vary with who asks.
    ListedPage listed = ListedPage::Of(
        kind, *world, kind == ListKind::Created ? segments[2] : std::string(), levels, PAGE_SIZE);
    return {ServiceAnswer::Success(LevelListPayload(levels)), std::move(listed)};
}

ServiceAnswer LevelProtocol::DownloadLevel(const std::string& number, std::string_view client) {
    const auto parsed = ParseInteger(number, 1, kMaxLevelNumber);
    if (!parsed) {
        return ServiceAnswer::Refusal(400, "Malformed level number");
    }
    const auto level = _store.FindLevel(*parsed);
    if (!level) {
        return ServiceAnswer::Refusal(404, "Unknown level");
    }
    // Counted only after the level is found, so requests for unknown numbers leave no count.
    _downloads.Count(*parsed, client);
    return ServiceAnswer::Success(LevelPayload(*level));
}

// An unknown number gives an empty list with success, where DownloadLevel refuses with 404; a
// search is not counted as a download.
ServiceAnswer LevelProtocol::SearchLevel(const std::string& number) {
    const auto parsed = ParseInteger(number, 1, kMaxLevelNumber);
    if (!parsed) {
        return ServiceAnswer::Refusal(400, "Malformed level number");
    }
    std::vector<StoredLevel> found;
    if (auto level = _store.FindLevel(*parsed)) {
        found.push_back(std::move(*level));
    }
    return ServiceAnswer::Success(LevelListPayload(found));
}

ProtocolStep LevelProtocol::PostLevel(const FormData& form) {
    const std::string* json = form.Field("json");
    if (json == nullptr) {
        return BadField("json");
    }
    // The false turns off exceptions: bad text yields a discarded value, tested next, instead of a
    // throw.
    const nlohmann::json object = nlohmann::json::parse(*json, nullptr, false);
    if (object.is_discarded()) {
        return ServiceAnswer::Refusal(400, "The level is not valid JSON");
    }
    LevelValidation validation = LevelValidator::Validate(object);
    if (!validation.level) {
        return ServiceAnswer::Refusal(422, validation.error);
    }
    // Must run before the level is moved into the closure below, which takes creatorId with it.
    const bool recorded = IsRecorded(validation.level->creatorId);
    validation.level->creationDate = Now();
    return ProtocolWrite{[level = std::move(*validation.level), recorded](LevelStore& store) {
        // Looked up by the one writer, so a repost racing its first post still finds it.
        if (const auto stored = FindRepostedLevel(store, level)) {
            // A repost returns the number of the stored level with no list change and zero counts,
            // and leaves before the player is recorded or the level inserted.
            return ProtocolWrite::Result{ServiceAnswer::Success(std::to_string(*stored))};
        }
        // A player known to be recorded skips the insert. For others CreatePlayer decides: true
        // counts one new player, false means the id was already there.
        const bool created = !recorded && store.CreatePlayer(level.creatorId, level.creationDate);
        const int number = store.InsertLevel(level);
        return ProtocolWrite::Result{
            ServiceAnswer::Success(std::to_string(number)),
            ListChange{ListChange::Kind::NewLevel, level.worldId, number, level.creatorId}, 1,
            created ? 1 : 0};
    }};
}

ProtocolStep LevelProtocol::RateLevel(const FormData& form) {
    const std::string* numberField = form.Field("number");
    const auto number = numberField ? ParseInteger(*numberField, 1, kMaxLevelNumber) : std::nullopt;
    if (!number) {
        return BadField("number");
    }
    const std::string* ratingField = form.Field("rating");
    const auto rating = ratingField ? ParseRating(*ratingField) : std::nullopt;
    if (!rating) {
        return ServiceAnswer::Refusal(400, "A rating is a number from 0 to 5");
    }
    const std::string* player = form.Field("userId");
    if (auto refusal = RefuseMalformedPlayer(player)) {
        return *refusal;
    }
    const bool recorded = IsRecorded(*player);
    return ProtocolWrite{
        [number = *number, player = *player, rating = *rating, recorded](LevelStore& store) {
            const std::string date = Now();
            // The player is recorded before the rating is judged, and the helper below passes that
            // on, so even a refused rating can report a new player in its counts.
            const bool created = !recorded && store.CreatePlayer(player, date);
            const auto answer = [&](ServiceAnswer given) {
                return ProtocolWrite::Result{std::move(given), std::nullopt, 0, created ? 1 : 0};
            };
            switch (store.Rate(number, player, rating, date)) {
                case RateOutcome::Rated:
                    return answer(ServiceAnswer::Success("OK"));
                case RateOutcome::AlreadyRated:
                    return answer(ServiceAnswer::Refusal(409, "You have already rated this level"));
                case RateOutcome::OwnLevel:
                    return answer(ServiceAnswer::Refusal(403, "You cannot rate your own level"));
                case RateOutcome::UnknownLevel:
                    break;
            }
            return answer(ServiceAnswer::Refusal(404, "Unknown level"));
        }};
}

// The order goes from cheap to costly: form fields, then the level's lookup, then the replay of
// the moves. The replay runs here, before the write is handed back, so it takes no time from the
// store's writer.
ProtocolStep LevelProtocol::PublishSolution(const FormData& form) {
    const std::string* numberField = form.Field("number");
    const auto number = numberField ? ParseInteger(*numberField, 1, kMaxLevelNumber) : std::nullopt;
    if (!number) {
        return BadField("number");
    }
    const std::string* name = form.Field("userName");
    if (name == nullptr || !IsValidDisplayName(*name, LevelValidator::MAX_NAME_BYTES)) {
        return BadField("userName");
    }
    const std::string* text = form.Field("solution");
    // No stored solution is longer than the editor's limit, so a longer one can never be better;
    // it is not even replayed.
    const auto solution = text ? ParseSolution(*text, Config::MAX_NB_MOVES) : std::nullopt;
    if (!solution) {
        return BadField("solution");
    }
    const std::string* player = form.Field("userId");
    if (auto refusal = RefuseMalformedPlayer(player)) {
        return *refusal;
    }
    const auto stored = _store.FindLevel(*number);
    if (!stored) {
        return ServiceAnswer::Refusal(404, "Unknown level");
    }
    const bool recorded = IsRecorded(*player);
    Level level;
    level.GoalMatrix = ItemMatrix<Vehicle>(stored->nbRows, stored->nbCols, stored->goalMatrix);
    level.StartMatrix = ItemMatrix<Passenger>(stored->nbRows, stored->nbCols, stored->startMatrix);
    const BoardRules::SolutionCheck check = BoardRules::CheckSolution(level, *solution);
    if (!check.Solves) {
        return ServiceAnswer::Refusal(422,
                                      "This solution does not solve the level: " + check.Reason);
    }
    // The text and the move count both come from the parsed solution, so the store gets what was
    // just checked and not a count claimed by the client.
    PublishedSolution published{*number, *player, *name, solution->Serialize(), solution->NbMoves(),
                                Now()};
    const ListChange change{ListChange::Kind::Solution, stored->worldId, *number,
                            stored->creatorId};
    return ProtocolWrite{[published = std::move(published), change, recorded](LevelStore& store) {
        const bool created = !recorded && store.CreatePlayer(published.userId, published.date);
        // Whether it is first or better is decided inside the write, as another solution for the
        // level may have been stored since the lookup above.
        const PublishOutcome outcome = store.PublishSolution(published);
        const auto answer = [&](const char* text, std::optional<ListChange> changed) {
            return ProtocolWrite::Result{ServiceAnswer::Success(text), std::move(changed), 0,
                                         created ? 1 : 0};
        };
        switch (outcome) {
            case PublishOutcome::First:
                return answer("First", change);
            case PublishOutcome::Better:
                return answer("Better", change);
            // Still a success for the client, but with no list change; a player created above is
            // counted all the same.
            case PublishOutcome::NotBetter:
                break;
        }
        return answer("NotBetter", std::nullopt);
    }};
}

}  // namespace server
