/*
 * Settles which level service the game talks to and carries the result as a value that can be
 * moved but not copied. Launch does the work and keeps its outcome as a message, because it may
 * run on a worker thread. StartIfNeeded logs that message at once; whoever takes the result of
 * StartInBackground has to call LogStart.
 */
#include "shell/EmbeddedLevelService.h"

#include "engine/WorkerThreads.h"
#include "model/DebugHelper.h"

EmbeddedLevelService::EmbeddedLevelService(std::string configurationUrl,
                                           std::shared_ptr<server::LevelService> service,
                                           std::string startMessage, bool startFailed)
    : _configurationUrl(std::move(configurationUrl)),
      _service(std::move(service)),
      _startMessage(std::move(startMessage)),
      _startFailed(startFailed) {}

// Moving empties the source's _service, so the Stop in its destructor has nothing to stop and the
// service runs on in the target.
EmbeddedLevelService::EmbeddedLevelService(EmbeddedLevelService&&) noexcept = default;
EmbeddedLevelService& EmbeddedLevelService::operator=(EmbeddedLevelService&&) noexcept = default;

EmbeddedLevelService::~EmbeddedLevelService() {
    Stop();
}

EmbeddedLevelService EmbeddedLevelService::StartIfNeeded(const std::string& serverUrlOption,
                                                         const std::filesystem::path& dataFolder) {
    EmbeddedLevelService service = Launch(serverUrlOption, dataFolder);
    service.LogStart();
    return service;
}

std::future<EmbeddedLevelService> EmbeddedLevelService::StartInBackground(
    std::string serverUrlOption, std::filesystem::path dataFolder) {
    // The lambda owns both values, since the caller's may be gone by the time the worker reads
    // them.
    return engine::RunBeside([url = std::move(serverUrlOption), folder = std::move(dataFolder)] {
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
        std::string url = serverUrlOption;
        if (!url.ends_with('/'))
            url += '/';
        // The null service is what makes IsEmbedded false and leaves Stop with nothing to do.
        return EmbeddedLevelService(url, nullptr, "Level service: " + url);
    }
    std::string url;
    try {
        auto service = Start(dataFolder, url);
        return EmbeddedLevelService(url, std::move(service), "Level service embedded at " + url);
    } catch (const std::exception& error) {
        // The empty address means offline, and the flag makes LogStart report an error. In a
        // browser this is the outcome whenever no address is given, as Start throws there.
        return EmbeddedLevelService(
            "", nullptr, std::string("The embedded level service did not start: ") + error.what(),
            true);
    }
}
