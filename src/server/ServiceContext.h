#pragma once

#include <memory>

#include "server/AnswerCache.h"
#include "server/ClientAddress.h"
#include "server/DownloadCounter.h"
#include "server/LevelProtocol.h"
#include "server/Metrics.h"
#include "server/RateLimiter.h"
#include "server/RemoteConfig.h"
#include "server/Scrambler.h"
#include "server/ServerSettings.h"
#include "server/ServiceLog.h"
#include "server/StorePool.h"
#include "server/StoreWriter.h"
#include "server/WebFiles.h"
#include "server/WriterBackedStore.h"

namespace server {

// What one store thread owns: its connection (reads; writes go to the writer) and the protocol
// on it.
struct StoreSlot {
    StoreSlot(std::unique_ptr<LevelStore> reads, StoreWriter& writer,
              const ServerSettings& settings, DownloadCounter& downloads)
        : store(std::move(reads), writer), protocol(store, settings, downloads) {}

    WriterBackedStore store;
    LevelProtocol protocol;
};

// What every thread of one service shares: the settings and the process-wide state.
struct ServiceContext {
    explicit ServiceContext(ServerSettings serviceSettings)
        : settings(std::move(serviceSettings)),
          log(settings.accessLog, settings.errorLog, settings.logRequests),
          scrambler(settings.scrambleOffset, settings.scramblePeriod),
          writeLimiter(settings.writesPerMinutePerAddress != 0 ? settings.writesPerMinutePerAddress
                                                               : 16 * settings.writesPerMinute),
          playerWriteLimiter(settings.writesPerMinute),
          remoteConfig(settings.serverStatus, settings.serverUrl,
                       IsLoopbackAddress(settings.listenAddress) && settings.trustedProxies.empty(),
                       settings.configFile, log),
          proxies(settings.trustedProxies),
          connections(settings.maxConnections, settings.maxConnectionsPerAddress),
          downloads(settings.downloadRecount, &log),
          webFiles(settings.webRoot.empty() ? WebFiles() : WebFiles(settings.webRoot)) {}

    const ServerSettings settings;
    // Declared first among the rest, so it outlives everything that logs.
    const ServiceLog log;
    const Scrambler scrambler;
    Metrics metrics;
    // Writes per client address, and per player id and address ("newUser": per address).
    RateLimiter writeLimiter;
    RateLimiter playerWriteLimiter;
    RemoteConfig remoteConfig;
    const TrustedProxies proxies;
    ConnectionLimiter connections;
    DownloadCounter downloads;
    AnswerCache cache;
    const WebFiles webFiles;
    std::atomic<std::size_t> bodyMemory{0};
    // Made by the service once the store opens; the pools go before the writer they use.
    // Requests that write are checked on threads of their own (a new level is replayed), so
    // reads never queue behind them; then they wait for their group's commit on no thread.
    std::unique_ptr<StoreWriter> writer;
    std::unique_ptr<StorePool<StoreSlot>> pool;
    std::unique_ptr<StorePool<StoreSlot>> writePool;
};

}  // namespace server
