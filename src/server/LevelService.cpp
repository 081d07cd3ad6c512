#include "server/LevelService.h"

#include <sys/resource.h>

#include <algorithm>
#include <stdexcept>
#include <thread>
#include <utility>

#include "server/CpuCount.h"

#include "server/HttpServer.h"
#include "server/ServiceContext.h"

namespace server {
namespace {

// The first connection: the database server may still be starting (the machine boots).
std::unique_ptr<LevelStore> OpenWhenReachable(const StoreOpener& openStore,
                                              const ServerSettings& settings,
                                              const ServiceLog& log) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    auto nextNotice = start;
    for (;;) {
        try {
            return openStore(settings.databaseUrl, settings.storeTimeout, settings.walLimitMiB,
                             [&log](std::string_view line) { log.Info(line); });
        } catch (const StoreUnreachable& error) {
            const auto now = Clock::now();
            const long long waited =
                std::chrono::duration_cast<std::chrono::seconds>(now - start).count();
            if (now - start >= settings.databaseWait) {
                throw StoreUnreachable(std::string(error.what()) + " (waited " +
                                       std::to_string(waited) + " s)");
            }
            if (now >= nextNotice) {
                log.Info("waiting for the database, " + std::to_string(waited) + " s of " +
                         std::to_string(settings.databaseWait.count()) + ": " + error.what());
                nextNotice = now + std::chrono::seconds(10);
            }
        }
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
}

// SQLite's reads take a core as an event loop does: with a reader for every two loops the loops
// keep their cores (more readers only lengthen the tail). A database server's reads wait on it:
// a reader for each loop overlaps them, and more readers than that made the service slower by a
// quarter with the database server on the same cores (their switches cost more than the waits
// they overlap). A distant server's longer round trips may want more: --store-threads.
unsigned DefaultStoreThreads(const ServerSettings& settings, unsigned loops) {
    return NamesSqliteStore(settings.databaseUrl) ? std::max(1u, loops / 2) : loops;
}

}  // namespace

LevelService::LevelService(StoreOpener openStore) : _openStore(std::move(openStore)) {}

LevelService::~LevelService() {
    Stop();
}

void LevelService::Start(const ServerSettings& requested) {
    if (_server) {
        throw std::logic_error("the level service is running already");
    }
    ServerSettings settings = requested;
    const unsigned loops = settings.threads != 0 ? settings.threads : UsableCpuCount();
    const unsigned storeThreads =
        settings.storeThreads != 0 ? settings.storeThreads : DefaultStoreThreads(settings, loops);
    // Every connection takes a descriptor: keep the total cap inside what the process may open,
    // with room for the store's files and connections.
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        const rlim_t spare = 64 + 4 * static_cast<rlim_t>(storeThreads);
        const rlim_t fit = limit.rlim_cur > spare ? limit.rlim_cur - spare : 1;
        if (settings.maxConnections == 0 || settings.maxConnections > fit) {
            settings.maxConnections = static_cast<unsigned>(fit);
        }
    }
    auto context = std::make_unique<ServiceContext>(settings);
    // Games are sent to the served ServerURL: the address listened on only serves games on
    // this host, not remote ones, nor those that come through a proxy.
    if (!context->remoteConfig.HasGivenUrl() &&
        (!IsLoopbackAddress(settings.listenAddress) || !settings.trustedProxies.empty())) {
        throw std::invalid_argument(
            "no ServerURL for games on other hosts (" +
            (settings.trustedProxies.empty()
                 ? "listening on " + EndpointText(settings.listenAddress, settings.listenPort)
                 : std::string("behind --trusted-proxy")) +
            "): give --server-url or a ServerURL in the --config file");
    }
    auto writerStore = OpenWhenReachable(_openStore, settings, context->log);
    if (!writerStore->IsWritable()) {
        context->log.Error(
            "the database is read-only: levels are served, but writes are refused with 503 and "
            "download counts are kept in memory only");
    }
    context->writer =
        std::make_unique<StoreWriter>(std::move(writerStore), context->downloads, context->log);
    const auto slots = [&](unsigned count) {
        std::vector<std::unique_ptr<StoreSlot>> made;
        for (unsigned i = 0; i < count; ++i) {
            made.push_back(std::make_unique<StoreSlot>(
                _openStore(settings.databaseUrl, settings.storeTimeout, settings.walLimitMiB, {}),
                *context->writer, context->settings, context->downloads));
        }
        return made;
    };
    context->pool = std::make_unique<StorePool<StoreSlot>>(slots(storeThreads));
    context->writePool = std::make_unique<StorePool<StoreSlot>>(slots(storeThreads));
    auto server = std::make_unique<HttpServer>(*context, loops);
    server->Start();
    context->remoteConfig.ListeningAt("http://" +
                                      EndpointText(settings.listenAddress, server->Port()) + "/");
    _context = std::move(context);
    _server = std::move(server);
}

void LevelService::FlushLog() {
    if (_context) {
        _context->log.Flush();
    }
}

unsigned short LevelService::Port() const {
    return _server ? _server->Port() : 0;
}

void LevelService::ReloadConfig() {
    // Without a configuration file there is nothing to read again, and the call does nothing.
    if (_context && !_context->settings.configFile.empty()) {
        _context->remoteConfig.Reload();
    }
}

void LevelService::Stop() {
    // The server goes first because it works on the context. On a stopped service both pointers
    // are null and nothing happens.
    if (_server) {
        _server->Stop();
        _server.reset();
    }
    // The pool's connections close first, then the writer commits what is left (the download
    // counts too) and closes; the last SQLite connection checkpoints its WAL.
    if (_context) {
        _context->pool.reset();
        _context->writePool.reset();
        _context->writer.reset();
    }
    _context.reset();
}

}  // namespace server
