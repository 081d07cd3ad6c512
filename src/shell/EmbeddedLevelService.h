#pragma once

#include <filesystem>
#include <future>
#include <memory>
#include <string>

namespace server {
class LevelService;
}

// The level service the game talks to. An address given on the command line is used as it is.
// Without one the game runs its own level service in this process on a free loopback port, with
// its levels in the player's data folder, so that challenges and the editor work on a fresh
// machine with no set-up. Stopping it (or destroying this) finishes the requests in flight.
class EmbeddedLevelService {
public:
    static constexpr const char* DATABASE_FILE_NAME = "levels.sqlite";
    static constexpr const char* CONFIG_FILE_NAME = "levels-config.json";
    static constexpr unsigned NB_THREADS = 2;

    // serverUrlOption is the --server-url value, empty when none was given. When the embedded
    // service cannot start, the reason is logged and ConfigurationUrl is empty: the game then
    // runs offline.
    static EmbeddedLevelService StartIfNeeded(const std::string& serverUrlOption,
                                              const std::filesystem::path& dataFolder);
    // The same on a worker thread (opening the store and binding take a while). The result
    // logs nothing until LogStart, on the main thread.
    static std::future<EmbeddedLevelService> StartInBackground(std::string serverUrlOption,
                                                               std::filesystem::path dataFolder);
    // Logs where the service is, or why the embedded one did not start.
    void LogStart() const;

    EmbeddedLevelService(EmbeddedLevelService&&) noexcept;
    EmbeddedLevelService& operator=(EmbeddedLevelService&&) noexcept;
    ~EmbeddedLevelService();

    // Where the remote configuration is fetched (NetworkSettings::configurationUrl): the option,
    // ending in "/", or the embedded service's own address.
    const std::string& ConfigurationUrl() const { return _configurationUrl; }
    bool IsEmbedded() const { return _service != nullptr; }
    void Stop();

private:
    EmbeddedLevelService(std::string configurationUrl,
                         std::shared_ptr<server::LevelService> service,
                         std::string startMessage = {}, bool startFailed = false);
    // Logs nothing: it may run on a worker thread.
    static EmbeddedLevelService Launch(const std::string& serverUrlOption,
                                       const std::filesystem::path& dataFolder);
    // The desktop's own service, or an exception saying why there is none.
    static std::shared_ptr<server::LevelService> Start(const std::filesystem::path& dataFolder,
                                                       std::string& url);

    std::string _configurationUrl;
    // Shared so that only the file that starts the service needs to know its type.
    std::shared_ptr<server::LevelService> _service;
    std::string _startMessage;
    bool _startFailed = false;
};
