#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Event.h"
#include "engine/HttpClient.h"
#include "engine/Subscription.h"
#include "model/ChallengeLevel.h"
#include "model/Level.h"
#include "model/Solution.h"
#include "network/HttpMethodEnum.h"
#include "network/NetworkPlayerContext.h"
#include "network/NetworkSettings.h"
#include "network/PendingServerRequest.h"
#include "network/RemoteConfigManager.h"
#include "network/ServerEventArgs.h"
#include "network/ServerMethodEnum.h"
#include "network/ServerStatusEnum.h"

// The game's one client of the level service. Each method clears the result slot and sends its
// request; the answer arrives over later frames (Step, once per frame, never blocks) and ends in
// exactly one of the three events, which carries the request's id. While the service is not known
// to be available (unavailable, under maintenance) a request first fetches the configuration
// again and is then sent or failed by what it says; where no fetch can be made it fails at once,
// its error event raised before the starting call returns. Built for one request at a time:
// concurrent requests share the one result slot.
class NetworkManager {
public:
    // How much of a failed answer's body is shown to the player and written to the log.
    static constexpr size_t MAX_SHOWN_ERROR_BYTES = 300;
    static constexpr size_t MAX_LOGGED_ERROR_BYTES = 500;
    // Seconds of frames between configuration fetches while none succeeded in this run.
    static constexpr float CONFIG_RETRY_INTERVAL = 60.0f;
    NetworkManager(NetworkSettings settings, const NetworkPlayerContext& player);
    NetworkManager(const NetworkManager&) = delete;
    NetworkManager& operator=(const NetworkManager&) = delete;

    // Starts the remote configuration sequence; returns at once.
    void Init();
    // Stops listening for remote configuration results.
    void Exit();
    // Fetches the remote configuration again unless one arrived in this run (a screen that
    // needs the service may call it; failed requests and a timer do).
    void FetchConfigurationIfNeeded();
    // Fetches the remote configuration again whatever arrived before; false when it cannot be
    // fetched (no network, no usable address, after Exit).
    bool RefreshConfiguration();
    // The network step of a frame: moves the transfers on, then every request and the
    // configuration fetch by the frame's duration.
    void Step(float dt);

    bool IsInternetConnectionAvailable() const;
    std::string FormatURL(const std::string& url, bool checkForClientVersion) const;
    static std::string ClientVersion();
    static std::string Decypher(std::string_view cypheredText);

    // Sends one request; the method's value event follows when its answer fills the result slot.
    // Its outcome events carry request (none for 0).
    void WaitForServerResponse(const std::string& url, ServerMethodEnum method,
                               HttpMethodEnum httpMethod, const engine::HttpFormFields& form,
                               ServerRequestId request = 0);
    void HandleServerTimeout(const std::string& methodName, ServerRequestId request = 0);
    void HandleServerError(const std::string& methodName, const std::string& error,
                           const std::string& text, ServerRequestId request = 0);
    // Each ends the oldest running request of the method with that outcome, as though the
    // service had given it; with none running, the outcome belongs to no request.
    void RaiseServerReturnedValueEvent(ServerMethodEnum serverMethod,
                                       const std::string& returnedValue);
    void RaiseServerTimedOutEvent(const std::string& methodName);
    void RaiseServerReturnedErrorEvent(const std::string& methodName,
                                       const std::string& errorMessage);

    // The id the next request method's call will have, whether or not it gets sent.
    ServerRequestId NextRequestId() const { return _lastRequestId + 1; }

    // The level service's methods.
    void CreateNewInternalUser();
    void GetRecentLevels(int pageNumber);
    void GetTopLevels(int pageNumber);
    // The player's levels of the current world, or of worldId when given.
    void GetUserLevels(int pageNumber, std::optional<int> worldId = std::nullopt);
    void GetMyChallenges(int pageNumber);
    void DownloadLevel(const Level& level);
    void SearchLevels(int number);
    void PostNewLevel(const ChallengeLevel& level);
    void RateLevel(const ChallengeLevel& level, float rating);
    // moves: the game just won.
    void PublishSolution(const ChallengeLevel& level, const Solution& moves);

    // Opens the platform's store page of the game, where there is one.
    void AskForRating();

    // The player's id as the requests send it; empty while the player is not registered.
    std::string PlayerId() const { return _player.PlayerId(); }
    const std::optional<std::string>& ServerReturnedValue() const { return _serverReturnedValue; }
    void ClearLastReturnedValue() { _serverReturnedValue.reset(); }
    ServerStatusEnum ServerStatus() const { return _serverStatus; }
    const std::optional<std::string>& ServerURL() const { return _serverURL; }
    // Requests sent and not yet ended, and those waiting for the configuration.
    size_t NbPendingRequests() const { return _pending.size() + _awaitingConfiguration.size(); }

    // The rating as the form carries it: two decimals, the device's separator.
    static std::string FormatRating(float rating, char decimalSeparator);
    // The status of a failed answer that came ("HTTP/1.1 409 Conflict"), 0 for a failure
    // without an answer.
    static int AnswerStatus(std::string_view error);
    // The text key shown in place of the body of an answer of this status, written for the
    // service's developers; empty where the body is for players and stands.
    static std::string_view KeyInPlaceOfTheBody(int status);
    // Whether an outcome's error message tells that the service answered and did nothing (a
    // refusal, or maintenance); any other failure may have come after the request took effect.
    static bool IsRefusal(std::string_view message);
    // At most maxBytes of the text, cut between characters, with "..." when cut.
    static std::string Shortened(std::string_view text, size_t maxBytes);

    engine::Event<NetworkManager&, const ServerReturnedValueEventArgs&> ServerReturnedValueEvent;
    engine::Event<NetworkManager&, const ServerTimedOutEventArgs&> ServerTimedOutEvent;
    engine::Event<NetworkManager&, const ServerReturnedErrorEventArgs&> ServerReturnedErrorEvent;

private:
    // Every method: clear the slot, send, and raise the value event once the request ended
    // with an answer.
    void Start(ServerRequestId id, ServerMethodEnum method, const std::string& path,
               HttpMethodEnum httpMethod, const engine::HttpFormFields& form = {});
    ServerRequestId NewRequestId() { return ++_lastRequestId; }
    void FinishRequest(ServerMethodEnum method, ServerRequestId id);
    // Takes the oldest running request of the method off the list, cancelled; 0 when none runs.
    ServerRequestId TakeRunningRequest(const std::string& methodName);
    // Advances one request by a frame; true when it has completed or timed out.
    bool Advance(PendingServerRequest& request, float dt);
    // The outcome of an ended request: its answer in the slot, or its error or time-out event.
    void Conclude(PendingServerRequest& request);
    // The address path of a list method, or nothing (the request failed) when the stored player
    // id is not the decimal number the service issued.
    std::optional<std::string> PlayerListPath(ServerRequestId id, ServerMethodEnum method,
                                              std::string_view prefix, int pageNumber,
                                              std::optional<int> worldId = std::nullopt);
    // Fails a request that needs a registered player, at once.
    void RefuseUnregistered(ServerRequestId id, ServerMethodEnum method);
    void OnConfigFetched(ConfigOriginEnum origin);
    // Sends the requests that waited for the configuration, or fails them by the status now.
    void ReleaseAwaitingConfiguration();
    void GetValues();
    float TimeSinceStart() const;

    NetworkSettings _settings;
    const NetworkPlayerContext& _player;
    std::chrono::steady_clock::time_point _createdAt = std::chrono::steady_clock::now();
    engine::HttpClient _http;
    RemoteConfigManager _remoteConfig;
    engine::Subscription _configSubscription;

    std::optional<std::string> _serverReturnedValue;
    ServerStatusEnum _serverStatus = ServerStatusEnum::Unavailable;
    std::optional<std::string> _serverURL;
    bool _hasRemoteConfiguration = false;
    std::optional<float> _configRetryIn;
    std::vector<std::unique_ptr<PendingServerRequest>> _pending;
    ServerRequestId _lastRequestId = 0;
    // Started while the service was not known to be available: they wait for a fresh
    // configuration, so that the first request after a maintenance or an outage goes through.
    struct AwaitingRequest {
        ServerRequestId id;
        ServerMethodEnum method;
        std::string path;
        HttpMethodEnum httpMethod;
        engine::HttpFormFields form;
    };
    std::vector<AwaitingRequest> _awaitingConfiguration;
};
