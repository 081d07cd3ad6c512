#pragma once

#include "server/AccessLog.h"
#include "server/Metrics.h"
#include "server/RateLimiter.h"
#include "server/RemoteConfig.h"
#include "server/Scrambler.h"
#include "server/ServerSettings.h"

namespace server {

// What every worker of one service shares: the settings and the process-wide state.
struct ServiceContext {
    explicit ServiceContext(ServerSettings serviceSettings)
        : settings(std::move(serviceSettings)),
          scrambler(settings.scrambleOffset, settings.scramblePeriod),
          writeLimiter(settings.writesPerMinute),
          remoteConfig(settings.serverStatus, settings.serverUrl, settings.configFile),
          accessLog(settings.accessLog, settings.logRequests) {}

    const ServerSettings settings;
    const Scrambler scrambler;
    Metrics metrics;
    RateLimiter writeLimiter;
    RemoteConfig remoteConfig;
    const AccessLog accessLog;
};

}  // namespace server
