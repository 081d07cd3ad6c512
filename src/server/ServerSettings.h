#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "model/Config.h"

namespace server {

// Everything an operator (or the embedding game) can set. The defaults are what `quoxle-server`
// runs with when given no option; the protocol values must match the client's own settings.
struct ServerSettings {
    // Where the service listens: an IPv4/IPv6 address and a port (0 picks a free one).
    std::string listenAddress = "127.0.0.1";
    unsigned short listenPort = 8088;
    // "sqlite:PATH" or "postgresql://..." (libpq connection URI).
    std::string databaseUrl = "sqlite:quoxle-levels.db";
    // Worker threads, each with its own event loop and database connection; 0 = one per core.
    unsigned threads = 0;

    // Response scrambling: after reversal, the code unit at position i is raised by
    // (i + scrambleOffset) % scramblePeriod. The client lowers it by the same amount; the
    // defaults are the game's own.
    int scrambleOffset = Config::RESPONSE_SCRAMBLE_OFFSET;
    int scramblePeriod = Config::RESPONSE_SCRAMBLE_PERIOD;
    // The client's edition tag ("p") and the lowest client version ("v") still served.
    std::string editionTag = Config::CLIENT_EDITION_TAG;
    int minClientVersion = Config::VERSION_NB;

    // Remote configuration document served at "config". When configFile is set, its JSON
    // object ({"ServerStatus": n, "ServerURL": "..."}) overrides these and is re-read when the
    // file changes or on SIGHUP.
    int serverStatus = 1;
    std::string serverUrl = Config::SERVER_URL;
    std::string configFile;

    // Request limits.
    std::size_t maxBodyBytes = 64 * 1024;
    std::size_t maxHeaderBytes = 8 * 1024;
    // A request (headers and body) must arrive within this time, also the keep-alive idle limit.
    std::chrono::milliseconds requestTimeout{10000};
    // Writing requests (the POST methods and "newUser") allowed per client address per minute:
    // a burst of this many, refilled evenly; 0 disables the limit.
    unsigned writesPerMinute = 120;
    // Deepest list page served; deeper pages are refused rather than scanned.
    int maxPageNumber = 10000;

    // How long stop() waits for requests in flight before closing their connections.
    std::chrono::milliseconds drainTimeout{5000};

    // Receive the line written per request, and the lines on errors (a store failure, a config
    // file that does not read) and configuration changes, from any worker thread; empty =
    // standard error.
    std::function<void(std::string_view)> accessLog;
    std::function<void(std::string_view)> errorLog;
    bool logRequests = true;
};

}  // namespace server
