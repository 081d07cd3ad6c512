/*
 * Sends the game's requests to the level service and turns their outcomes into value, error or
 * time-out events. A configuration fetch, begun by Init, supplies the service's status and base
 * address; until one does, the status is Unavailable. WaitForServerResponse fails a request at
 * once or puts its transfer in _pending, Step advances those transfers each frame, and Conclude
 * reports the ones that ended. Requests in _awaitingConfiguration go out when a fetch ends. The
 * single result slot decides whether a value event follows: errors and time-outs empty it, and
 * FinishRequest raises nothing from an empty slot.
 */
#include "network/NetworkManager.h"

#include <algorithm>
#include <stdexcept>

#include "model/AnswerScrambler.h"
#include "model/Config.h"
#include "model/DebugHelper.h"

// _remoteConfig is built from _http and _settings, so the header must declare both before it. The
// player context is held by reference and must outlive this object.
NetworkManager::NetworkManager(NetworkSettings settings, const NetworkPlayerContext& player)
    : _settings(std::move(settings)),
      _player(player),
      _remoteConfig(_http, _settings.configurationCache, _settings.configurationUrl) {}

void NetworkManager::Init() {
    // Subscribed before the network test and the first fetch, so that the result finds a listener.
    // An active subscription is also how the two refetching methods know that Init has run and
    // Exit has not.
    _configSubscription = _remoteConfig.FetchCompletedEvent.Subscribe(
        [this](ConfigOriginEnum origin) { OnConfigFetched(origin); });
    if (!IsInternetConnectionAvailable()) {
        DebugHelper::Log("RemoteConfig: no network, the level service stays unavailable", true);
        return;
    }
    if (!_remoteConfig.Initialize())
        return;
    DebugHelper::Log("RemoteConfig Initialized");
    if (!_remoteConfig.IsSignedIn() && !_remoteConfig.SignInAnonymously()) {
        DebugHelper::LogError("RemoteConfig: anonymous sign-in failed");
        return;
    }
    DebugHelper::Log("Fetching...");
    _remoteConfig.FetchConfigs();
}

// Waiting requests are dropped without an outcome event, while transfers in _pending still end if
// Step goes on being called. With the subscription cancelled RefreshConfiguration returns false,
// so a later request is sent or failed at once and never queued.
void NetworkManager::Exit() {
    _configSubscription.Cancel();
    _awaitingConfiguration.clear();
}

void NetworkManager::OnConfigFetched(ConfigOriginEnum origin) {
    switch (origin) {
        case ConfigOriginEnum::Default:
            DebugHelper::Log(
                "(RemoteConfigManager) No settings loaded this session; using default values.");
            _configRetryIn = CONFIG_RETRY_INTERVAL;
            break;
        case ConfigOriginEnum::Cached:
            DebugHelper::Log(
                "(RemoteConfigManager) No settings loaded this session; using cached values from "
                "a previous session.");
            // The service of an earlier run is worth trying: one failed fetch must not keep the
            // whole run offline. The fetch is tried again later all the same.
            if (!_hasRemoteConfiguration)
                GetValues();
            _configRetryIn = CONFIG_RETRY_INTERVAL;
            break;
        case ConfigOriginEnum::Remote:
            DebugHelper::Log(
                "(RemoteConfigManager) New settings loaded this session; update values "
                "accordingly.");
            // From here on FetchConfigurationIfNeeded does nothing for the rest of the run, and a
            // later cached result no longer overwrites the values.
            _hasRemoteConfiguration = true;
            _configRetryIn.reset();
            GetValues();
            break;
    }
    // Runs for each origin, even when nothing new was learned: a waiting request has no time-out
    // of its own, so it must be sent or failed now.
    ReleaseAwaitingConfiguration();
}

void NetworkManager::ReleaseAwaitingConfiguration() {
    // A listener may start requests of its own: those wait for the next fetch.
    std::vector<AwaitingRequest> released = std::move(_awaitingConfiguration);
    _awaitingConfiguration.clear();
    for (AwaitingRequest& request : released) {
        // Goes to WaitForServerResponse and not through Start, which could queue the request again
        // after every fetch. The address is built only now, so it has the base address and the
        // time of the actual sending.
        _serverReturnedValue.reset();
        WaitForServerResponse(FormatURL(request.path, true), request.method, request.httpMethod,
                              request.form, request.id);
    }
}

// Ignores an earlier success, which lets a maintenance status change during the run. True means
// only that a fetch was begun; its result arrives through OnConfigFetched. Start queues a request
// only on true, since otherwise nothing would release it.
bool NetworkManager::RefreshConfiguration() {
    if (!_configSubscription.IsActive() || !IsInternetConnectionAvailable() ||
        !_remoteConfig.IsSignedIn())
        return false;
    DebugHelper::Log("Fetching...");
    _remoteConfig.FetchConfigs();
    return true;
}

void NetworkManager::GetValues() {
    _serverStatus = static_cast<ServerStatusEnum>(_remoteConfig.Values().GetInt(
        "ServerStatus", static_cast<int>(ServerStatusEnum::Available)));
    _serverURL = _remoteConfig.Values().GetString("ServerURL", Config::SERVER_URL);
    // Paths are appended to the base address, like that of --server-url.
    if (!_serverURL->ends_with('/'))
        *_serverURL += '/';
    DebugHelper::Log("Remote Config value:\n<b>ServerStatus</b>: " +
                     ServerStatusName(_serverStatus) + "\n<b>ServerURL</b>: " + *_serverURL);
}

// Without a network it returns before the countdown is dropped, so _configRetryIn stays at or
// below zero and Step asks again each frame until the network is back. Once a fetch begins,
// OnConfigFetched sets a new countdown unless the result is remote.
void NetworkManager::FetchConfigurationIfNeeded() {
    if (_hasRemoteConfiguration || !_configSubscription.IsActive() ||
        !IsInternetConnectionAvailable())
        return;
    _configRetryIn.reset();
    if (!_remoteConfig.IsSignedIn())
        return;
    DebugHelper::Log("Fetching...");
    _remoteConfig.FetchConfigs();
}

void NetworkManager::Step(float dt) {
    _http.Step(_settings.waitForAnswers ? dt : 0);
    _remoteConfig.Step(dt);
    if (_configRetryIn) {
        *_configRetryIn -= dt;
        if (*_configRetryIn <= 0)
            FetchConfigurationIfNeeded();
    }
    // Requests started by a listener during this step wait for the next frame; a listener may
    // also end others (RaiseServer...Event), so each is looked up again.
    std::vector<ServerRequestId> running;
    running.reserve(_pending.size());
    for (const auto& request : _pending)
        running.push_back(request->id);
    for (const ServerRequestId id : running) {
        const auto found = std::find_if(_pending.begin(), _pending.end(),
                                        [id](const auto& request) { return request->id == id; });
        if (found == _pending.end() || !Advance(**found, dt))
            continue;
        // Leaves the list before any event runs: a listener may start requests of its own, and
        // one that throws cannot make the outcome repeat.
        const std::unique_ptr<PendingServerRequest> ended = std::move(*found);
        _pending.erase(found);
        Conclude(*ended);
    }
}

// Completion is tested before the clock, so an answer that lands in the frame where the limit is
// reached still counts. True with a handle that is not done is how Conclude recognises a time-out.
bool NetworkManager::Advance(PendingServerRequest& request, float dt) {
    if (request.handle->IsDone())
        return true;
    request.elapsedTime += dt;
    if (request.elapsedTime < Config::SERVER_TIMEOUT_DURATION)
        return false;
    // Abandoned: whatever the service answers later reaches nobody.
    _http.Cancel(request.handle);
    return true;
}

// A good answer only fills the slot here, and FinishRequest raises its event. The other two
// branches raise their own event and leave the slot empty, so that FinishRequest adds no second
// outcome.
void NetworkManager::Conclude(PendingServerRequest& request) {
    const engine::HttpRequest& handle = *request.handle;
    if (handle.IsDone() && !handle.HasError()) {
        if (!request.hasErrorOrTimedOut)
            _serverReturnedValue = Decypher(handle.Body());
    } else if (handle.IsDone()) {
        request.hasErrorOrTimedOut = true;
        // The service may have gone into maintenance: the next request should know.
        if (handle.Status() == 503)
            RefreshConfiguration();
        HandleServerError(request.methodName, handle.Error(), handle.Body(), request.id);
    } else {
        request.hasErrorOrTimedOut = true;
        HandleServerTimeout(request.methodName, request.id);
    }
    FinishRequest(request.method, request.id);
}

// In UTF-8 a byte of the form 10xxxxxx continues a character, so the cut moves back until the
// first dropped byte begins one. With a limit of 300 and a three-byte character at bytes 299 to
// 301, 299 bytes are kept. The dots come on top of maxBytes.
std::string NetworkManager::Shortened(std::string_view text, size_t maxBytes) {
    if (text.size() <= maxBytes)
        return std::string(text);
    size_t end = maxBytes;
    // Cut between characters, not inside one.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return std::string(text.substr(0, end)) + "...";
}

bool NetworkManager::IsInternetConnectionAvailable() const {
    return !_settings.isNetworkReachable || _settings.isNetworkReachable();
}

float NetworkManager::TimeSinceStart() const {
    if (_settings.timeSinceStart)
        return _settings.timeSinceStart();
    return std::chrono::duration<float>(std::chrono::steady_clock::now() - _createdAt).count();
}

// Until a configuration was read the base is empty and the result is the path with its query. At
// 12.5 seconds with a comma separator the query starts "?t=12,5". ClientVersion begins with "&",
// so it has to follow that first parameter.
std::string NetworkManager::FormatURL(const std::string& url, bool checkForClientVersion) const {
    std::string address =
        _serverURL.value_or("") + url +
        "?t=" + DeviceNumberFormat::FormatShortest(TimeSinceStart(), _settings.decimalSeparator);
    if (checkForClientVersion)
        address += ClientVersion();
    return address;
}

std::string NetworkManager::ClientVersion() {
    return std::string("&p=") + Config::CLIENT_EDITION_TAG +
           "&v=" + std::to_string(Config::VERSION_NB);
}

std::string NetworkManager::Decypher(std::string_view cypheredText) {
    static const AnswerScrambler scrambling(Config::RESPONSE_SCRAMBLE_OFFSET,
                                            Config::RESPONSE_SCRAMBLE_PERIOD);
    return scrambling.Unscramble(cypheredText);
}

// No network, an unavailable service or maintenance ends the request without a transfer: the error
// event is raised before this call returns, and the FinishRequest after it finds an empty slot and
// stays silent.
void NetworkManager::WaitForServerResponse(const std::string& url, ServerMethodEnum method,
                                           HttpMethodEnum httpMethod,
                                           const engine::HttpFormFields& form,
                                           ServerRequestId request) {
    const std::string methodName = ServerMethodName(method);
    if (!IsInternetConnectionAvailable()) {
        DebugHelper::LogWarning(methodName + " not sent: no network");
        HandleServerError(methodName, "", "", request);
        FinishRequest(method, request);
        return;
    }
    if (_serverStatus == ServerStatusEnum::Unavailable) {
        HandleServerError(methodName, "", "", request);
        FinishRequest(method, request);
        // The next attempt may find the service.
        FetchConfigurationIfNeeded();
        return;
    }
    if (_serverStatus == ServerStatusEnum::UnderMaintenance) {
        // HandleServerError searches the error for the word "Maintenance" to pick the maintenance
        // key, so the spelling matters. The empty error of the two cases above becomes the generic
        // key.
        HandleServerError(methodName, "Maintenance", "", request);
        FinishRequest(method, request);
        return;
    }
    std::shared_ptr<engine::HttpRequest> handle;
    switch (httpMethod) {
        case HttpMethodEnum::GET:
            handle = _http.Get(url);
            break;
        case HttpMethodEnum::POST:
            handle = _http.PostForm(url, form);
            break;
        default:
            throw std::invalid_argument("unkown http method");
    }
    auto pending = std::make_unique<PendingServerRequest>();
    pending->id = request;
    pending->method = method;
    pending->methodName = methodName;
    pending->handle = std::move(handle);
    // Appended at the back, which keeps _pending in sending order; TakeRunningRequest relies on
    // that to find the oldest.
    _pending.push_back(std::move(pending));
}

void NetworkManager::FinishRequest(ServerMethodEnum method, ServerRequestId id) {
    if (_serverReturnedValue)
        ServerReturnedValueEvent.Raise(
            *this, ServerReturnedValueEventArgs{method, *_serverReturnedValue, id});
}

// The slot is emptied after the event, so that an answer left there by an earlier request is not
// raised by FinishRequest as the answer of the one that timed out.
void NetworkManager::HandleServerTimeout(const std::string& methodName, ServerRequestId request) {
    DebugHelper::LogWarning(methodName + " timed-out.");
    ServerTimedOutEvent.Raise(*this, ServerTimedOutEventArgs{methodName, request});
    _serverReturnedValue.reset();
}

// Reads only a text that begins like an HTTP status line. In "HTTP/1.1 409 Conflict" the first
// space is at 8, the length of 21 leaves room for three characters after it, and the digits build
// 4, 40, 409. A text cut short or a non-digit gives 0.
int NetworkManager::AnswerStatus(std::string_view error) {
    if (!error.starts_with("HTTP/"))
        return 0;
    const size_t space = error.find(' ');
    if (space == std::string_view::npos || error.size() < space + 4)
        return 0;
    int status = 0;
    for (const char digit : error.substr(space + 1, 3)) {
        if (digit < '0' || digit > '9')
            return 0;
        status = status * 10 + (digit - '0');
    }
    return status;
}

// An empty result leaves the body eligible to be shown, as for 404 or for the 0 of a transfer
// without an answer. Statuses from 500 to 599 other than 503 share one key.
std::string_view NetworkManager::KeyInPlaceOfTheBody(int status) {
    switch (status) {
        // The request as the game built it: malformed or too large.
        case 400:
        case 413:
        case 414:
        case 431:
            return "error_server_refused";
        case 403:
            return "error_server_forbidden";
        case 409:
            return "error_server_conflict";
        case 422:
            return "error_server_unprocessable";
        case 429:
            return "error_server_busy";
        case 503:
            return "error_server_in_maintenance";
        default:
            return status >= 500 && status <= 599 ? "error_server_failed" : "";
    }
}

bool NetworkManager::IsRefusal(std::string_view message) {
    for (const std::string_view key :
         {"error_server_refused", "error_server_forbidden", "error_server_conflict",
          "error_server_unprocessable", "error_server_busy", "error_server_not_found",
          "error_server_in_maintenance"}) {
        if (message == key)
            return true;
    }
    return false;
}

// The event's message is either a text key or the service's own words. "HTTP/1.1 409 Conflict"
// gives error_server_conflict whatever the body says; "HTTP/1.1 404 Not Found" with the body "No
// such level" shows that sentence, because 404 has no status key, and error_server_not_found when
// the body is empty.
void NetworkManager::HandleServerError(const std::string& methodName, const std::string& error,
                                       const std::string& text, ServerRequestId request) {
    DebugHelper::LogError(methodName + " failed: " + Shortened(error, MAX_LOGGED_ERROR_BYTES) +
                          " " + Shortened(text, MAX_LOGGED_ERROR_BYTES));
    const auto contains = [&error](std::string_view part) {
        return error.find(part) != std::string::npos;
    };
    // Digits elsewhere in a failed transfer's words (its port, a byte count) are no status.
    const int status = AnswerStatus(error);
    const std::string_view statusKey = KeyInPlaceOfTheBody(status);
    std::string key;
    if (error.empty())
        key = "error_server_generic";
    else if (contains("404 Not Found") || contains("Host not found"))
        key = "error_server_not_found";
    else if (status == 503 || contains("FileNotFoundException") || contains("Maintenance"))
        key = "error_server_in_maintenance";
    else if (!statusKey.empty())
        key = statusKey;
    else
        key = "error_server_generic";
    // The service's own words, when it sent some meant for players: not a page of markup from
    // something in between, and never in place of the text of its status.
    const size_t start = text.find_first_not_of(" \t\r\n");
    // Leading blanks are skipped first, so a page that starts with line breaks is still recognised
    // by its "<".
    const bool isMarkup = start != std::string::npos && text[start] == '<';
    const bool showsTheText =
        !text.empty() && !isMarkup && key != "error_server_in_maintenance" && statusKey.empty();
    const std::string message = showsTheText ? Shortened(text, MAX_SHOWN_ERROR_BYTES) : key;
    ServerReturnedErrorEvent.Raise(*this,
                                   ServerReturnedErrorEventArgs{methodName, message, request});
    _serverReturnedValue.reset();
}

// Requests already sent are searched before the waiting ones. A waiting request has no transfer to
// cancel and is simply removed. The id is read before the erase, which destroys its owner.
ServerRequestId NetworkManager::TakeRunningRequest(const std::string& methodName) {
    const auto found = std::find_if(
        _pending.begin(), _pending.end(),
        [&methodName](const auto& request) { return request->methodName == methodName; });
    if (found == _pending.end()) {
        const auto awaiting =
            std::find_if(_awaitingConfiguration.begin(), _awaitingConfiguration.end(),
                         [&methodName](const auto& request) {
                             return ServerMethodName(request.method) == methodName;
                         });
        if (awaiting == _awaitingConfiguration.end())
            return 0;
        const ServerRequestId id = awaiting->id;
        _awaitingConfiguration.erase(awaiting);
        return id;
    }
    const ServerRequestId id = (*found)->id;
    _http.Cancel((*found)->handle);
    _pending.erase(found);
    return id;
}

// The request leaves its list before the event, so a listener may start the same method again and
// Step has nothing left to conclude. The value reaches listeners as given, without Decypher, and
// the result slot is not written.
void NetworkManager::RaiseServerReturnedValueEvent(ServerMethodEnum serverMethod,
                                                   const std::string& returnedValue) {
    const ServerRequestId id = TakeRunningRequest(ServerMethodName(serverMethod));
    ServerReturnedValueEvent.Raise(*this,
                                   ServerReturnedValueEventArgs{serverMethod, returnedValue, id});
}

void NetworkManager::RaiseServerTimedOutEvent(const std::string& methodName) {
    const ServerRequestId id = TakeRunningRequest(methodName);
    ServerTimedOutEvent.Raise(*this, ServerTimedOutEventArgs{methodName, id});
}

void NetworkManager::RaiseServerReturnedErrorEvent(const std::string& methodName,
                                                   const std::string& errorMessage) {
    const ServerRequestId id = TakeRunningRequest(methodName);
    ServerReturnedErrorEvent.Raise(*this,
                                   ServerReturnedErrorEventArgs{methodName, errorMessage, id});
}

// Does nothing on a platform without a store link or when the settings hold no openUrl callback.
void NetworkManager::AskForRating() {
    const char* link = nullptr;
    switch (_settings.storePlatform) {
        case StorePlatformEnum::IOS:
            link = Config::STORE_LINK_IOS;
            break;
        case StorePlatformEnum::Android:
            link = Config::STORE_LINK_ANDROID;
            break;
        case StorePlatformEnum::WindowsStore:
            link = Config::STORE_LINK_WINDOWS;
            break;
        case StorePlatformEnum::Other:
            break;
    }
    if (link != nullptr && _settings.openUrl)
        _settings.openUrl(link);
}
