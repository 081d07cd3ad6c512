/*
 * Launch decides where the game's level service is: a URL given by option is only normalised,
 * otherwise Start brings up a service inside this process. Both outcomes, and a failed start, come
 * back as one movable object holding the address, the service if it is ours, and a message kept
 * for later. StartIfNeeded logs that message at once, while StartInBackground leaves it to the
 * caller's LogStart, since Launch may be on a worker thread. The configuration file is what ties
 * the start together: it is written before the service starts and again once the port is known.
 */
#include "shell/EmbeddedLevelService.h"

#include <fstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "model/Config.h"
#include "model/DebugHelper.h"
#include "network/ServerStatusEnum.h"
#include "server/LevelService.h"

namespace {

constexpr const char* kLoopback = "127.0.0.1";
constexpr int kUnavailable = static_cast<int>(ServerStatusEnum::Unavailable);
constexpr int kAvailable = static_cast<int>(ServerStatusEnum::Available);

// The configuration the service hands out. Written whole next to its final place, then renamed,
// so the service never reads half a file.
void WriteConfigFile(const std::filesystem::path& file, int serverStatus,
                     const std::string& serverUrl) {
    // The temporary name is the full path plus ".new", so both files lie in the same folder and
    // the rename does not have to cross file systems.
    const std::filesystem::path temporary = file.string() + ".new";
    {
        // The enclosing block ends the stream's life, so the file is closed before it is renamed.
        std::ofstream out(temporary, std::ios::trunc);
        out << nlohmann::json{{"ServerStatus", serverStatus}, {"ServerURL", serverUrl}}.dump();
        if (!out)
            throw std::runtime_error("cannot write " + temporary.string());
    }
    std::filesystem::rename(temporary, file);
}

}  // namespace

EmbeddedLevelService::EmbeddedLevelService(std::string configurationUrl,
                                           std::unique_ptr<server::LevelService> service,
                                           std::string startMessage, bool startFailed)
    : _configurationUrl(std::move(configurationUrl)),
      _service(std::move(service)),
      _startMessage(std::move(startMessage)),
      _startFailed(startFailed) {}

// The moves and the destructor are defined here because the header only declares LevelService, and
// unique_ptr needs the complete type to delete it.
EmbeddedLevelService::EmbeddedLevelService(EmbeddedLevelService&&) noexcept = default;
EmbeddedLevelService& EmbeddedLevelService::operator=(EmbeddedLevelService&&) noexcept = default;

EmbeddedLevelService::~EmbeddedLevelService() {
    Stop();
}

// Does nothing when there is no service of our own: a URL was given, the start failed, or this
// object was moved from. The destructor relies on that.
void EmbeddedLevelService::Stop() {
    if (_service)
        _service->Stop();
}

EmbeddedLevelService EmbeddedLevelService::StartIfNeeded(const std::string& serverUrlOption,
                                                         const std::filesystem::path& dataFolder) {
    EmbeddedLevelService service = Launch(serverUrlOption, dataFolder);
    service.LogStart();
    return service;
}

std::future<EmbeddedLevelService> EmbeddedLevelService::StartInBackground(
    std::string serverUrlOption, std::filesystem::path dataFolder) {
    // The lambda owns its copies of the arguments, as the caller's may be gone before the thread
    // reads them. A future from std::async waits for its thread when destroyed, even if nobody
    // takes the result.
    return std::async(std::launch::async,
                      [url = std::move(serverUrlOption), folder = std::move(dataFolder)] {
                          return Launch(url, folder);
                      });
}

void EmbeddedLevelService::LogStart() const {
    if (_startMessage.empty())
        return;
    if (_startFailed) {
        DebugHelper::LogError(_startMessage);
    } else {
        DebugHelper::Log(_startMessage);
    }
}

EmbeddedLevelService EmbeddedLevelService::Launch(const std::string& serverUrlOption,
                                                  const std::filesystem::path& dataFolder) {
    if (!serverUrlOption.empty()) {
        // The trailing slash is added only when absent: "host:8080" becomes "host:8080/", and
        // "host:8080/" stays as it is.
        std::string url = serverUrlOption;
        if (!url.ends_with('/'))
            url += '/';
        return EmbeddedLevelService(url, nullptr, "Level service: " + url);
    }
    std::string url;
    try {
        // Start fills url as a side effect, so it has to finish before url is passed on in the
        // next statement.
        auto service = Start(dataFolder, url);
        return EmbeddedLevelService(url, std::move(service), "Level service embedded at " + url);
    } catch (const std::exception& error) {
        // A failure becomes a result instead of an exception. The address is given as empty even
        // if Start had already set url, for example when the second configuration write throws.
        return EmbeddedLevelService(
            "", nullptr, std::string("The embedded level service did not start: ") + error.what(),
            true);
    }
}

std::unique_ptr<server::LevelService> EmbeddedLevelService::Start(
    const std::filesystem::path& dataFolder, std::string& url) {
    std::filesystem::create_directories(dataFolder);
    const std::filesystem::path configFile = dataFolder / CONFIG_FILE_NAME;
    // The port is known only once the service listens; until then the service calls itself
    // unavailable.
    WriteConfigFile(configFile, kUnavailable, Config::SERVER_URL);

    server::ServerSettings settings;
    settings.listenAddress = kLoopback;
    // Port 0 lets the system pick a free port; the real one is asked for after Start.
    settings.listenPort = 0;
    settings.databaseUrl = "sqlite:" + (dataFolder / DATABASE_FILE_NAME).string();
    settings.threads = NB_THREADS;
    settings.scrambleOffset = Config::RESPONSE_SCRAMBLE_OFFSET;
    settings.scramblePeriod = Config::RESPONSE_SCRAMBLE_PERIOD;
    settings.editionTag = Config::CLIENT_EDITION_TAG;
    settings.minClientVersion = Config::VERSION_NB;
    settings.configFile = configFile.string();
    // The service's threads must not write into the game's log, which only the main thread uses.
    settings.logRequests = false;

    auto service = std::make_unique<server::LevelService>();
    service->Start(settings);
    // Port() is read only after Start has returned. A port of 50123 gives a loopback address
    // ending in ":50123/".
    url = std::string("http://") + kLoopback + ":" + std::to_string(service->Port()) + "/";
    // The file must be complete before ReloadConfig, otherwise the service would go on handing out
    // the unavailable status written above.
    WriteConfigFile(configFile, kAvailable, url);
    service->ReloadConfig();
    return service;
}
