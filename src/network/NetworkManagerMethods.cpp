#include <algorithm>

#include "model/DebugHelper.h"
#include "network/NetworkManager.h"

namespace {

bool IsDecimalNumber(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

void NetworkManager::Start(ServerMethodEnum method, const std::string& path,
                           HttpMethodEnum httpMethod, const engine::HttpFormFields& form) {
    _serverReturnedValue.reset();
    if (_serverStatus != ServerStatusEnum::Available && RefreshConfiguration()) {
        _awaitingConfiguration.push_back({method, path, httpMethod, form});
        return;
    }
    WaitForServerResponse(FormatURL(path, true), method, httpMethod, form);
}

std::optional<std::string> NetworkManager::PlayerListPath(ServerMethodEnum method,
                                                          std::string_view prefix, int pageNumber) {
    const std::string playerId = _player.PlayerId();
    // The id goes into the address unescaped, so it must be the number the service issued.
    if (!IsDecimalNumber(playerId)) {
        _serverReturnedValue.reset();
        DebugHelper::LogError(ServerMethodName(method) +
                              " not sent: the stored player id is not a decimal number");
        HandleServerError(ServerMethodName(method), "", "");
        return std::nullopt;
    }
    return std::string(prefix) + playerId + "/" + std::to_string(_player.CurrentWorldId()) + "/" +
           std::to_string(pageNumber);
}

void NetworkManager::RefuseUnregistered(ServerMethodEnum method) {
    // The service would only answer that the id is missing.
    _serverReturnedValue.reset();
    DebugHelper::LogError(ServerMethodName(method) + " not sent: the player is not registered");
    HandleServerError(ServerMethodName(method), "", "");
}

void NetworkManager::CreateNewInternalUser() {
    Start(ServerMethodEnum::CreateNewInternalUser, "newUser", HttpMethodEnum::GET);
}

void NetworkManager::GetRecentLevels(int pageNumber) {
    if (const auto path =
            PlayerListPath(ServerMethodEnum::GetRecentLevels, "level/recent/", pageNumber))
        Start(ServerMethodEnum::GetRecentLevels, *path, HttpMethodEnum::GET);
}

void NetworkManager::GetTopLevels(int pageNumber) {
    if (const auto path = PlayerListPath(ServerMethodEnum::GetTopLevels, "level/top/", pageNumber))
        Start(ServerMethodEnum::GetTopLevels, *path, HttpMethodEnum::GET);
}

void NetworkManager::GetUserLevels(int pageNumber) {
    if (const auto path =
            PlayerListPath(ServerMethodEnum::GetUserLevels, "level/user/", pageNumber))
        Start(ServerMethodEnum::GetUserLevels, *path, HttpMethodEnum::GET);
}

void NetworkManager::GetMyChallenges(int pageNumber) {
    std::string numbers;
    for (const int number : _player.ChallengeLevelsBought()) {
        if (!numbers.empty())
            numbers += ",";
        numbers += std::to_string(number);
    }
    Start(ServerMethodEnum::GetMyChallengeLevels,
          "level/my/[" + numbers + "]/" + std::to_string(_player.CurrentWorldId()) + "/" +
              std::to_string(pageNumber),
          HttpMethodEnum::GET);
}

void NetworkManager::DownloadLevel(const Level& level) {
    Start(ServerMethodEnum::DownloadLevel, "level/get/" + std::to_string(level.Number),
          HttpMethodEnum::GET);
}

void NetworkManager::SearchLevels(int number) {
    Start(ServerMethodEnum::SearchLevel, "level/search/" + std::to_string(number),
          HttpMethodEnum::GET);
}

void NetworkManager::PostNewLevel(const ChallengeLevel& level) {
    Start(ServerMethodEnum::PostLevel, "level", HttpMethodEnum::POST,
          {{"json", level.Serialize()}});
}

void NetworkManager::RateLevel(const ChallengeLevel& level, float rating) {
    if (_player.PlayerId().empty()) {
        RefuseUnregistered(ServerMethodEnum::RateLevel);
        return;
    }
    Start(ServerMethodEnum::RateLevel, "level/rate", HttpMethodEnum::POST,
          {{"number", std::to_string(level.Number)},
           {"userId", _player.PlayerId()},
           {"rating", FormatRating(rating, _settings.decimalSeparator)}});
}

void NetworkManager::PublishSolution(const ChallengeLevel& level, const Solution& moves) {
    if (_player.PlayerId().empty()) {
        RefuseUnregistered(ServerMethodEnum::PublishSolution);
        return;
    }
    Start(ServerMethodEnum::PublishSolution, "level/solution", HttpMethodEnum::POST,
          {{"number", std::to_string(level.Number)},
           {"userId", _player.PlayerId()},
           {"userName", _player.PlayerDisplayName()},
           {"solution", moves.Serialize()}});
}

std::string NetworkManager::FormatRating(float rating, char decimalSeparator) {
    return DeviceNumberFormat::FormatFixed(rating, 2, decimalSeparator);
}
