// The level service this process runs for itself on the desktop.
#include "shell/EmbeddedLevelService.h"

#include <fstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "model/Config.h"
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
    const std::filesystem::path temporary = file.string() + ".new";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << nlohmann::json{{"ServerStatus", serverStatus}, {"ServerURL", serverUrl}}.dump();
        if (!out)
            throw std::runtime_error("cannot write " + temporary.string());
    }
    std::filesystem::rename(temporary, file);
}

}  // namespace

std::shared_ptr<server::LevelService> EmbeddedLevelService::Start(
    const std::filesystem::path& dataFolder, std::string& url) {
    std::filesystem::create_directories(dataFolder);
    const std::filesystem::path configFile = dataFolder / CONFIG_FILE_NAME;
    // The port is known only once the service listens; until then the service calls itself
    // unavailable.
    WriteConfigFile(configFile, kUnavailable, Config::SERVER_URL);

    server::ServerSettings settings;
    settings.listenAddress = kLoopback;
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
    url = std::string("http://") + kLoopback + ":" + std::to_string(service->Port()) + "/";
    WriteConfigFile(configFile, kAvailable, url);
    service->ReloadConfig();
    return service;
}

void EmbeddedLevelService::Stop() {
    if (_service)
        _service->Stop();
}
