#pragma once

#include "server/Metrics.h"
#include "server/RateLimiter.h"
#include "server/RemoteConfig.h"
#include "server/Scrambler.h"
#include "server/ServerSettings.h"
#include "server/ServiceLog.h"

namespace server {

// What every worker of one service shares: the settings and the process-wide state.
struct ServiceContext {
    explicit ServiceContext(ServerSettings serviceSettings)
        : settings(std::move(serviceSettings)),
          log(settings.accessLog, settings.errorLog, settings.logRequests),
          scrambler(settings.scrambleOffset, settings.scramblePeriod),
          writeLimiter(settings.writesPerMinute),
          remoteConfig(settings.serverStatus, settings.serverUrl, settings.configFile, log) {}

    const ServerSettings settings;
    const ServiceLog log;
    const Scrambler scrambler;
    Metrics metrics;
    RateLimiter writeLimiter;
    RemoteConfig remoteConfig;
};

}  // namespace server
