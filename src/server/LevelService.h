#pragma once

#include <memory>

#include "server/ServerSettings.h"
#include "server/SqliteStoreFactory.h"

namespace server {

class HttpServer;
struct ServiceContext;

// The level service as a component: `quoxle-server` runs one, and the game embeds one on a
// loopback port. Start returns once the service listens; the service then runs on its own
// threads, so the caller's thread is never blocked.
class LevelService {
public:
    // The opener of the stores the program may serve: SQLite alone by default.
    explicit LevelService(StoreOpener openStore = OpenSqliteLevelStore);
    ~LevelService();
    LevelService(const LevelService&) = delete;
    LevelService& operator=(const LevelService&) = delete;

    // Opens the store (bringing its schema up to date) and starts listening. Throws
    // std::exception with a readable message when the store or the address cannot be used.
    void Start(const ServerSettings& settings);
    // The port listened on (useful with listenPort 0); 0 while stopped.
    unsigned short Port() const;
    bool IsRunning() const { return _server != nullptr; }
    // Re-reads the configuration file now (what SIGHUP does).
    void ReloadConfig();
    // Waits until every log line so far has been handed to its sink.
    void FlushLog();
    // Finishes the requests in flight, closes every connection and the store. Idempotent.
    void Stop();

private:
    StoreOpener _openStore;
    std::unique_ptr<ServiceContext> _context;
    std::unique_ptr<HttpServer> _server;
};

}  // namespace server
