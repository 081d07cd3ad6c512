/*
 * Implements the pieces the network tests are built from: a temporary folder, a real level
 * service, a peer that stays mute, and a client with its events recorded. A test passes the Url()
 * of a service or peer to ClientHarness, starts a request, then runs frames until an outcome has
 * been recorded. Client time advances by the dt given to each frame, while the service threads run
 * in real time. TestLevelService declares its folder before its service, so the service is
 * destroyed before the files it uses are removed.
 */
#include "NetworkTestSupport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <thread>

#include <nlohmann/json.hpp>

TempFolder::TempFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "quoxle-network-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs the writable buffer, and pattern
    // holds the real path afterwards.
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    _path = pattern;
}

TempFolder::~TempFolder() {
    // The overload taking an error code reports a failed removal without throwing; an exception
    // leaving a destructor would end the test program.
    std::error_code ignored;
    std::filesystem::remove_all(_path, ignored);
}

TestLevelService::TestLevelService(std::function<void(server::ServerSettings&)> adjust)
    : _configFile(_folder.Path() / "config.json") {
    // The port is known only once the service has started, so the file first gets a placeholder
    // address and is rewritten with the real one after Start.
    SetConfig(1, "http://127.0.0.1:1/");
    server::ServerSettings settings;
    // Port 0 lets the system pick a free port, so services of several tests do not collide.
    settings.listenPort = 0;
    settings.threads = 1;
    settings.databaseUrl = "sqlite:" + (_folder.Path() / "levels.sqlite").string();
    settings.configFile = _configFile.string();
    settings.logRequests = false;
    // Runs after the defaults, so a test can replace them, for example to fix the port. The check
    // matters because calling an empty std::function throws.
    if (adjust)
        adjust(settings);
    _service.Start(settings);
    SetConfig(1, Url());
}

std::string TestLevelService::Url() const {
    return "http://127.0.0.1:" + std::to_string(_service.Port()) + "/";
}

void TestLevelService::SetConfig(int serverStatus, const std::string& serverUrl) {
    {
        // The inner block closes the stream, which flushes the text to disk before ReloadConfig
        // runs.
        std::ofstream out(_configFile, std::ios::trunc);
        out << nlohmann::json{{"ServerStatus", serverStatus}, {"ServerURL", serverUrl}}.dump();
    }
    _service.ReloadConfig();
}

SilentPeer::SilentPeer() {
    _listener = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    // The zeroed address leaves the port at 0, so bind picks a free one and getsockname reads it
    // back. The listener does not block, so accept returns at once when no client waits and a test
    // can keep running frames.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (_listener < 0 || bind(_listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        listen(_listener, 4) != 0 ||
        getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("no loopback listener");
    _port = ntohs(address.sin_port);
}

SilentPeer::~SilentPeer() {
    if (_connection >= 0)
        close(_connection);
    close(_listener);
}

std::string SilentPeer::Url() const {
    return "http://127.0.0.1:" + std::to_string(_port) + "/";
}

// Takes a connection only when it holds none, so repeated calls write more bytes to the same
// client. The result tells whether there is a connection, not whether the bytes arrived.
bool SilentPeer::AcceptAndSend(const std::string& bytes) {
    if (_connection < 0)
        _connection = accept(_listener, nullptr, nullptr);
    if (_connection < 0)
        return false;
    // The client may have hung up already; that must not end the test with SIGPIPE.
    send(_connection, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    return true;
}

// When nobody waits, the present connection is kept. Otherwise it is closed and replaced, and
// AcceptAndSend then finds the new one already taken and only writes.
bool SilentPeer::AcceptNextAndSend(const std::string& bytes) {
    const int next = accept(_listener, nullptr, nullptr);
    if (next < 0)
        return false;
    if (_connection >= 0)
        close(_connection);
    _connection = next;
    return AcceptAndSend(bytes);
}

// The settings are filled in a lambda because Client takes them in its constructor. Player is
// declared before Client, so it already exists when it is passed in.
ClientHarness::ClientHarness(std::string configurationUrl, engine::PreferenceStore* cache)
    : Client(
          [&] {
              NetworkSettings settings;
              settings.configurationUrl = std::move(configurationUrl);
              settings.configurationCache = cache;
              settings.decimalSeparator = '.';
              return settings;
          }(),
          Player) {
    _onValue = Client.ServerReturnedValueEvent.Subscribe(
        [this](NetworkManager&, const ServerReturnedValueEventArgs& e) { Values.push_back(e); });
    _onError = Client.ServerReturnedErrorEvent.Subscribe(
        [this](NetworkManager&, const ServerReturnedErrorEventArgs& e) { Errors.push_back(e); });
    _onTimeOut = Client.ServerTimedOutEvent.Subscribe(
        [this](NetworkManager&, const ServerTimedOutEventArgs& e) { TimeOuts.push_back(e); });
}

// Checks before each frame, so a condition that already holds costs none, and once more after the
// last. The default 10000 frames are about 167 seconds of client time but at least 10 real
// seconds. A larger dt reaches client time-outs with fewer frames.
bool ClientHarness::StepUntil(const std::function<bool()>& done, float dt, int maxFrames) {
    for (int frame = 0; frame < maxFrames; ++frame) {
        if (done())
            return true;
        Client.Step(dt);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

// A fetch that fails leaves the status Unavailable, which looks the same as no answer yet, so all
// frames are run before this returns false.
bool ClientHarness::Configure() {
    Client.Init();
    return StepUntil([this] { return Client.ServerStatus() != ServerStatusEnum::Unavailable; });
}

// Counts from the moment of the call. An outcome already raised inside the starting call is not
// seen here, and the wait would then run to its limit.
bool ClientHarness::AwaitOutcome() {
    const size_t before = NbOutcomes();
    return StepUntil([this, before] { return NbOutcomes() > before; });
}

// The start is the goal with its top row moved one cell right. In a row that wraps round, two more
// moves right (.01, 1.0, 01.) end where one move left does, which is why L0 can beat R0R0.
ChallengeLevel SmallLevel(const std::string& creatorId) {
    ChallengeLevel level(User(creatorId, "User" + creatorId, UserIDType::Internal));
    level.WorldID = 1;
    level.GoalMatrix = ItemMatrix<Vehicle>(3, 3, "01.......");
    level.StartMatrix = ItemMatrix<Passenger>(3, 3, ".01......");
    level.Solution = Solution("R0R0");
    return level;
}
