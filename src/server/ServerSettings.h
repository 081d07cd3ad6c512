#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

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
    // Event-loop threads; 0 = one per CPU this process may really use (affinity and quota).
    unsigned threads = 0;
    // Threads that run store reads, each with its own database connection; 0 = half the
    // event-loop threads (at least one) on SQLite, whose reads take a core of their own, and
    // as many as them on a database server, whose reads wait on it. As many check writing requests,
    // whose writes one writer thread (with a connection of its own) commits.
    unsigned storeThreads = 0;
    // How long the service waits at start for a database server that cannot be reached yet
    // (one that starts after it), trying again each second.
    std::chrono::seconds databaseWait{30};
    // Longest time a request may wait for the store before it is answered 503.
    std::chrono::milliseconds storeTimeout{5000};
    // What the SQLite WAL grows to under steady writes before it starts over. Each time costs
    // the writer a few syncs: a larger WAL has them less often.
    unsigned walLimitMiB = 32;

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
    // file changes or on SIGHUP. Without a ServerURL from either, games on this host are given
    // the address listened on; a service that listens beyond loopback, or behind a trusted
    // proxy, does not start without one.
    int serverStatus = 1;
    std::string serverUrl;
    std::string configFile;

    // Request limits.
    std::size_t maxBodyBytes = 64 * 1024;
    std::size_t maxHeaderBytes = 8 * 1024;
    // The request line comes on top of the header fields: "My challenges" names every level the
    // player unlocked in it, up to Config::MAX_LISTED_CHALLENGE_LEVELS numbers of 9 digits.
    std::size_t maxTargetBytes = 64 * 1024;
    // A request (headers and body) must arrive within this time, also the keep-alive idle limit.
    std::chrono::milliseconds requestTimeout{10000};
    // Writing requests allowed per minute (a burst of this many, refilled evenly; 0 disables
    // the limits): to each player id from one client address (IPv6: /64 network), "newUser" to
    // each address, and to each address as a whole writesPerMinutePerAddress, so that the
    // players behind one NAT or proxy-less campus do not share one player's allowance.
    unsigned writesPerMinute = 120;
    // 0: 16 times writesPerMinute.
    unsigned writesPerMinutePerAddress = 0;
    // Deepest list page served; deeper pages are refused rather than scanned.
    int maxPageNumber = 100;
    // Open connections allowed in total and per client address (0 = no limit per address).
    // Connections over the cap are closed at once.
    unsigned maxConnections = 8192;
    unsigned maxConnectionsPerAddress = 128;
    // Bytes of request bodies held at once by all connections; a request whose body would
    // pass it is answered 503 before its body is read.
    std::size_t maxBodyMemory = 64u << 20;
    // Peers (addresses or networks, "10.0.0.0/8") whose X-Forwarded-For or Forwarded header
    // names the client; nobody else's is believed. Empty: the TCP peer is the client.
    std::vector<std::string> trustedProxies;
    // A level's download count rises at most once per client address in this time; 0 counts
    // every download.
    std::chrono::minutes downloadRecount{60};

    // The browser edition's folder, served at "/" beside the service's addresses; empty: none.
    std::string webRoot;
    // Origins ("https://play.example.org") of pages served elsewhere that may read the answers
    // (CORS); empty: only pages of the service's own origin.
    std::vector<std::string> corsOrigins;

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
