/*
 * Turns the game's calls into requests to the level service: each builds a path, plus form fields
 * for a POST, takes a new id and hands over to Start, which queues the request behind a
 * configuration fetch or passes it to WaitForServerResponse. Where the player id is checked, the
 * request id is taken first, so a refused call uses one up too and its error event carries it. The
 * recent, top and user lists put the player id in the path, ratings and solutions in the form.
 */
#include <algorithm>

#include "model/Config.h"
#include "model/DebugHelper.h"
#include "model/LevelServiceProtocol.h"
#include "network/NetworkManager.h"

namespace {

namespace Protocol = LevelServiceProtocol;

// "level/<segment>".
std::string LevelPath(std::string_view segment) {
    return std::string(Protocol::LEVEL) + "/" + std::string(segment);
}

// False for an empty text, so an unregistered player is caught here too; a sign, a blank or a
// separator also fails.
bool IsDecimalNumber(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// Waits only when RefreshConfiguration began a fetch, whose end releases the queue; otherwise
// WaitForServerResponse sends the request or fails it by the current status. The path is stored,
// not the whole address, because the fetch may change the base address.
void NetworkManager::Start(ServerRequestId id, ServerMethodEnum method, const std::string& path,
                           HttpMethodEnum httpMethod, const engine::HttpFormFields& form) {
    _serverReturnedValue.reset();
    if (_serverStatus != ServerStatusEnum::Available && RefreshConfiguration()) {
        _awaitingConfiguration.push_back({id, method, path, httpMethod, form});
        return;
    }
    WaitForServerResponse(FormatURL(path, true), method, httpMethod, form, id);
}

std::optional<std::string> NetworkManager::PlayerListPath(ServerRequestId id,
                                                          ServerMethodEnum method,
                                                          std::string_view prefix, int pageNumber,
                                                          std::optional<int> worldId) {
    const std::string playerId = _player.PlayerId();
    // The id goes into the address unescaped, so it must be the number the service issued.
    if (!IsDecimalNumber(playerId)) {
        // Start is not reached from here, so the slot it would have emptied is emptied now.
        _serverReturnedValue.reset();
        DebugHelper::LogError(ServerMethodName(method) +
                              " not sent: the stored player id is not a decimal number");
        HandleServerError(ServerMethodName(method), "", "", id);
        return std::nullopt;
    }
    // For player 42, world 2 and page 0 this appends "42/2/0" to the prefix. Without a worldId the
    // player's current world is used.
    return std::string(prefix) + playerId + "/" +
           std::to_string(worldId.value_or(_player.CurrentWorldId())) + "/" +
           std::to_string(pageNumber);
}

// The error event is raised before the caller's method returns, with the generic key as its
// message because error and text are both empty.
void NetworkManager::RefuseUnregistered(ServerRequestId id, ServerMethodEnum method) {
    // The service would only answer that the id is missing.
    _serverReturnedValue.reset();
    DebugHelper::LogError(ServerMethodName(method) + " not sent: the player is not registered");
    HandleServerError(ServerMethodName(method), "", "", id);
}

void NetworkManager::CreateNewInternalUser() {
    Start(NewRequestId(), ServerMethodEnum::CreateNewInternalUser, std::string(Protocol::NEW_USER),
          HttpMethodEnum::GET);
}

void NetworkManager::GetRecentLevels(int pageNumber) {
    const ServerRequestId id = NewRequestId();
    if (const auto path = PlayerListPath(id, ServerMethodEnum::GetRecentLevels,
                                         LevelPath(Protocol::RECENT) + "/", pageNumber))
        Start(id, ServerMethodEnum::GetRecentLevels, *path, HttpMethodEnum::GET);
}

void NetworkManager::GetTopLevels(int pageNumber) {
    const ServerRequestId id = NewRequestId();
    if (const auto path = PlayerListPath(id, ServerMethodEnum::GetTopLevels,
                                         LevelPath(Protocol::TOP) + "/", pageNumber))
        Start(id, ServerMethodEnum::GetTopLevels, *path, HttpMethodEnum::GET);
}

void NetworkManager::GetUserLevels(int pageNumber, std::optional<int> worldId) {
    const ServerRequestId id = NewRequestId();
    if (const auto path = PlayerListPath(id, ServerMethodEnum::GetUserLevels,
                                         LevelPath(Protocol::USER) + "/", pageNumber, worldId))
        Start(id, ServerMethodEnum::GetUserLevels, *path, HttpMethodEnum::GET);
}

// With a limit of 3 and five levels bought, first is 2 and the last three numbers are sent. The
// size is compared before subtracting because the unsigned difference would wrap for a shorter
// list. Numbers 3 and 8 become "[3,8]", an empty list "[]".
void NetworkManager::GetMyChallenges(int pageNumber) {
    const std::vector<int> bought = _player.ChallengeLevelsBought();
    // The latest unlocked, when there are more than one request may name.
    const size_t first =
        bought.size() > static_cast<size_t>(Config::MAX_LISTED_CHALLENGE_LEVELS)
            ? bought.size() - static_cast<size_t>(Config::MAX_LISTED_CHALLENGE_LEVELS)
            : 0;
    std::string numbers;
    for (size_t i = first; i < bought.size(); ++i) {
        if (!numbers.empty())
            numbers += ",";
        numbers += std::to_string(bought[i]);
    }
    Start(NewRequestId(), ServerMethodEnum::GetMyChallengeLevels,
          LevelPath(Protocol::MY) + "/" + "[" + numbers + "]/" +
              std::to_string(_player.CurrentWorldId()) + "/" + std::to_string(pageNumber),
          HttpMethodEnum::GET);
}

void NetworkManager::DownloadLevel(const Level& level) {
    Start(NewRequestId(), ServerMethodEnum::DownloadLevel,
          LevelPath(Protocol::GET) + "/" + std::to_string(level.Number), HttpMethodEnum::GET);
}

void NetworkManager::SearchLevels(int number) {
    Start(NewRequestId(), ServerMethodEnum::SearchLevel,
          LevelPath(Protocol::SEARCH) + "/" + std::to_string(number), HttpMethodEnum::GET);
}

// The path is the level segment alone, and the whole level travels serialised in one form field.
void NetworkManager::PostNewLevel(const ChallengeLevel& level) {
    Start(NewRequestId(), ServerMethodEnum::PostLevel, std::string(Protocol::LEVEL),
          HttpMethodEnum::POST, {{"json", level.Serialize()}});
}

// The player id travels as a form field here, so it only has to be present, not a decimal number
// as in a list path.
void NetworkManager::RateLevel(const ChallengeLevel& level, float rating) {
    const ServerRequestId id = NewRequestId();
    if (_player.PlayerId().empty()) {
        RefuseUnregistered(id, ServerMethodEnum::RateLevel);
        return;
    }
    Start(id, ServerMethodEnum::RateLevel, LevelPath(Protocol::RATE), HttpMethodEnum::POST,
          {{"number", std::to_string(level.Number)},
           {"userId", _player.PlayerId()},
           {"rating", FormatRating(rating, _settings.decimalSeparator)}});
}

void NetworkManager::PublishSolution(const ChallengeLevel& level, const Solution& moves) {
    const ServerRequestId id = NewRequestId();
    if (_player.PlayerId().empty()) {
        RefuseUnregistered(id, ServerMethodEnum::PublishSolution);
        return;
    }
    Start(id, ServerMethodEnum::PublishSolution, LevelPath(Protocol::SOLUTION),
          HttpMethodEnum::POST,
          {{"number", std::to_string(level.Number)},
           {"userId", _player.PlayerId()},
           {"userName", _player.PlayerDisplayName()},
           {"solution", moves.Serialize()}});
}

// A rating of 3.456 with a comma as separator becomes "3,46".
std::string NetworkManager::FormatRating(float rating, char decimalSeparator) {
    return DeviceNumberFormat::FormatFixed(rating, 2, decimalSeparator);
}
