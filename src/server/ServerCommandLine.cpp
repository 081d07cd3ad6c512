/*
 * Declares the service's options on a CLI11 app and turns their values into ServerSettings.
 * Describe only registers them: checks and callbacks run later, while the app parses the
 * arguments. An option that is not given leaves its field alone, so a default named in a help text
 * must be kept equal to the field's initial value. Each check sees one option; a rule that joins
 * two, such as --server-url being needed with --trusted-proxy, can be judged only on the finished
 * settings.
 */
#include "server/ServerCommandLine.h"

#include <arpa/inet.h>
#include <netdb.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include <CLI/CLI.hpp>

#include <boost/asio/ip/address.hpp>

#include "model/CommandLine.h"
#include "server/ClientAddress.h"
#include "server/RemoteConfig.h"

namespace server {
namespace {

// A host name ("localhost") becomes the first address it resolves to.
std::string ResolveHost(const std::string& host) {
    // A literal address is returned as typed, with no lookup. The error_code overload reports a
    // name as an error instead of throwing.
    boost::system::error_code error;
    boost::asio::ip::make_address(host, error);
    if (!error) {
        return host;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    // Without a socket type, getaddrinfo may list each address several times, once per type.
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE;
    addrinfo* found = nullptr;
    const int failed = getaddrinfo(host.c_str(), nullptr, &hints, &found);
    if (failed != 0 || found == nullptr) {
        throw std::invalid_argument("--listen: cannot resolve " + host + ": " +
                                    gai_strerror(failed));
    }
    // INET6_ADDRSTRLEN has room for the longest text of either family and its terminating zero.
    char text[INET6_ADDRSTRLEN] = {};
    // The address bytes lie at different places in sockaddr_in and sockaddr_in6, and inet_ntop
    // needs a pointer to the bytes themselves.
    const void* address =
        found->ai_family == AF_INET
            ? static_cast<const void*>(&reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr)
            : static_cast<const void*>(&reinterpret_cast<sockaddr_in6*>(found->ai_addr)->sin6_addr);
    // address points into the list found, so the text must be made before the list is freed.
    inet_ntop(found->ai_family, address, text, sizeof text);
    freeaddrinfo(found);
    return text;
}

// "HOST:PORT", "[IPv6]:PORT" or ":PORT" (all of IPv4).
void ReadListen(const std::string& value, ServerSettings& settings) {
    // The last colon is the one before the port, as an IPv6 address has colons of its own:
    // "[::1]:8088" splits into "[::1]" and "8088".
    const std::size_t colon = value.rfind(':');
    if (colon == std::string::npos) {
        throw std::invalid_argument("--listen needs HOST:PORT, not " + value);
    }
    std::string host = value.substr(0, colon);
    // The brackets only set the address apart from the port; make_address does not take them.
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
    }
    unsigned short port = 0;
    const std::string portText = value.substr(colon + 1);
    // The target type sets the range: 70000 does not fit an unsigned short, so the cast fails.
    if (!CLI::detail::lexical_cast(portText, port)) {
        throw std::invalid_argument("--listen: " + portText + " is not a port from 0 to 65535");
    }
    settings.listenPort = port;
    // ":8088" leaves host empty and skips the resolver.
    settings.listenAddress = host.empty() ? "0.0.0.0" : ResolveHost(host);
}

// What a browser sends as Origin: a scheme, a host and maybe a port, nothing after them.
bool IsOrigin(const std::string& text) {
    for (const std::string_view scheme : {"http://", "https://"}) {
        if (text.starts_with(scheme)) {
            const std::string_view host = std::string_view(text).substr(scheme.size());
            return !host.empty() && host.find_first_of("/?#@ ") == std::string_view::npos;
        }
    }
    return false;
}

}  // namespace

void ServerCommandLine::Describe(CLI::App& app) {
    CommandLine::Style(app);
    // The callbacks below capture s and so write straight into the settings of this object, which
    // must still exist when the app parses.
    ServerSettings& s = settings;
    // Registers an option given as a whole number and stored as a duration. The inner callback
    // keeps a reference to into, so only fields that outlive the parse may be passed.
    const auto milliseconds = [&app](const std::string& name, std::chrono::milliseconds& into,
                                     int min, int max, const std::string& help) {
        // The range's own description is emptied so that the help shows just the type name; the
        // options below do the same.
        app.add_option_function<int>(
               name, [&into](int value) { into = std::chrono::milliseconds(value); }, help)
            ->type_name("N")
            ->check(CLI::Range(min, max).description(""));
    };

    // ReadListen reports a bad value as std::invalid_argument, not as one of CLI11's own errors.
    app.add_option_function<std::string>(
           "--listen", [&s](const std::string& value) { ReadListen(value, s); },
           "address to listen on (default 127.0.0.1:8088; port 0 picks one)")
        ->type_name("HOST:PORT");
    app.add_option("--db", s.databaseUrl,
                   "sqlite:PATH (default sqlite:quoxle-levels.db) or postgresql://...")
        ->type_name("URL");
    // The number goes through an int because the field is a duration; 0 is accepted, and so is up
    // to an hour.
    app.add_option_function<int>(
           "--db-wait-seconds",
           [&s](int seconds) { s.databaseWait = std::chrono::seconds(seconds); },
           "how long to wait at start for a database server that cannot be\n"
           "reached yet, trying each second (default 30)")
        ->type_name("N")
        ->check(CLI::Range(0, 3600).description(""));
    app.add_option("--threads", s.threads,
                   "event-loop threads (default: the CPUs the process may use)")
        ->type_name("N")
        ->check(CLI::Range(0, 1024).description(""));
    app.add_option("--store-threads", s.storeThreads,
                   "threads that read the store, each with its own database connection\n"
                   "(default: half --threads on SQLite, at least 1; --threads on\n"
                   "PostgreSQL); as many check writing requests,\n"
                   "whose writes one writer thread commits")
        ->type_name("N")
        ->check(CLI::Range(0, 1024).description(""));
    // From 10 ms to 10 minutes.
    milliseconds("--store-timeout-ms", s.storeTimeout, 10, 600000,
                 "longest wait for the store before a request gets 503 (default 5000)");
    app.add_option("--wal-limit-mib", s.walLimitMiB,
                   "size the SQLite WAL grows to before it starts over (default 32)")
        ->type_name("N")
        ->check(CLI::Range(1, 4096).description(""));
    app.add_option("--config", s.configFile,
                   "JSON file with \"ServerStatus\" and \"ServerURL\", re-read when it\n"
                   "changes and on SIGHUP")
        ->type_name("FILE");
    app.add_option("--server-status", s.serverStatus,
                   "\"ServerStatus\" without a config file (default 1)")
        ->type_name("N")
        ->check(CLI::Range(0, 2).description(""));
    app.add_option_function<std::string>(
           "--server-url",
           [&s](const std::string& url) {
               // ServerUrlOf gives nothing for an address it refuses. Otherwise its normal form is
               // stored, not the text as typed.
               const auto normal = RemoteConfig::ServerUrlOf(url);
               if (!normal) {
                   throw CLI::ValidationError(
                       "--server-url", "needs an http:// or https:// address without ? or #");
               }
               s.serverUrl = *normal;
           },
           "\"ServerURL\" when the config file gives none (default: the address\n"
           "listened on, for games on this host only); needed when --listen\n"
           "is not a loopback address or --trusted-proxy is given")
        ->type_name("URL");
    app.add_option("--edition", s.editionTag, "the client edition tag served (default QXDESKTOP1)")
        ->type_name("TAG")
        ->check(
            [](const std::string& tag) -> std::string {
                const bool ascii = std::all_of(tag.begin(), tag.end(), [](unsigned char c) {
                    // isalnum depends on the locale and may accept bytes above 0x7F, which the
                    // second test keeps out. The unsigned char parameter matters too: isalnum is
                    // undefined for negative values.
                    return std::isalnum(c) != 0 && c < 0x80;
                });
                // For CLI11 an empty result means the value is accepted, and other text is the
                // error shown. The tag may have 1 to 64 characters.
                return !tag.empty() && tag.size() <= 64 && ascii
                           ? ""
                           : "needs a tag of ASCII letters and digits";
            },
            "");
    app.add_option("--min-client-version", s.minClientVersion,
                   "lowest client version served (default 351)")
        ->type_name("N")
        ->check(CLI::Range(0, 999999999).description(""));
    app.add_option("--scramble-offset", s.scrambleOffset, "answer scrambling offset (default 3)")
        ->type_name("N")
        ->check(CLI::Range(0, 1000).description(""));
    // The lower bounds of the offset (0) and the period (1) are those the constructor of Scrambler
    // enforces by throwing, so a bad value is refused at the command line already. Change them
    // together.
    app.add_option("--scramble-period", s.scramblePeriod, "answer scrambling period (default 7)")
        ->type_name("N")
        ->check(CLI::Range(1, 1000).description(""));
    // 64 << 20 is 67108864 bytes, or 64 MiB; the header limit below ends at 1 << 20, or 1 MiB.
    app.add_option("--max-body", s.maxBodyBytes, "largest request body (default 65536)")
        ->type_name("BYTES")
        ->check(CLI::Range(1024, 64 << 20).description(""));
    app.add_option("--max-header", s.maxHeaderBytes, "largest request header block (default 8192)")
        ->type_name("BYTES")
        ->check(CLI::Range(1024, 1 << 20).description(""));
    // From a tenth of a second to one hour.
    milliseconds("--request-timeout-ms", s.requestTimeout, 100, 3600000,
                 "time to receive one request, also the idle limit (default 10000)");
    app.add_option("--writes-per-minute", s.writesPerMinute,
                   "writing requests per minute of each player id from one client\n"
                   "address (IPv6: /64), and of \"newUser\" per address; 0 = no limit\n"
                   "(default 120)")
        ->type_name("N")
        ->check(CLI::Range(0, 1000000000).description(""));
    // Only a value that was given is stored; the factor of 16 in the help is not applied at this
    // point, since --writes-per-minute may still follow on the command line.
    app.add_option("--writes-per-minute-per-address", s.writesPerMinutePerAddress,
                   "writing requests per client address as a whole, for the players\n"
                   "behind one address (default 16 x --writes-per-minute)")
        ->type_name("N")
        ->check(CLI::Range(0, 1000000000).description(""));
    app.add_option("--max-page", s.maxPageNumber, "deepest list page served (default 100)")
        ->type_name("N")
        ->check(CLI::Range(1, 100000).description(""));
    app.add_option("--max-connections", s.maxConnections,
                   "open connections in total (default 8192, fewer when the\n"
                   "descriptor limit is lower)")
        ->type_name("N")
        ->check(CLI::Range(1, 10000000).description(""));
    app.add_option("--max-connections-per-address", s.maxConnectionsPerAddress,
                   "open connections per client address, 0 = no limit (default 128)")
        ->type_name("N")
        ->check(CLI::Range(0, 10000000).description(""));
    app.add_option_function<std::vector<std::string>>(
           "--trusted-proxy",
           [&s](const std::vector<std::string>& networks) {
               // Built only for what its constructor checks; the strings are what is kept. It
               // comes before the assignment, so a list that makes it throw is not stored.
               TrustedProxies check(networks);
               s.trustedProxies = networks;
           },
           "addresses or networks (10.0.0.0/8) whose X-Forwarded-For or\n"
           "Forwarded header names the client; comma-separated, repeatable")
        ->type_name("LIST")
        ->delimiter(',')
        ->allow_extra_args(false);
    // Up to 100000 minutes, a little over 69 days.
    app.add_option_function<int>(
           "--download-recount-minutes",
           [&s](int minutes) { s.downloadRecount = std::chrono::minutes(minutes); },
           "a level's download count rises once per client address in this\n"
           "time, 0 = every download (default 60)")
        ->type_name("N")
        ->check(CLI::Range(0, 100000).description(""));
    app.add_option("--web-root", s.webRoot,
                   "serve the browser edition's folder (scripts/web-build) at \"/\"")
        ->type_name("DIR")
        ->check(
            [](const std::string& folder) -> std::string {
                // Only an empty name is refused; whether the folder exists is not looked at during
                // parsing.
                return folder.empty() ? "needs a folder" : "";
            },
            "");
    app.add_option_function<std::vector<std::string>>(
           "--cors-origin",
           [&s](const std::vector<std::string>& origins) {
               // Every origin is checked before the assignment, so one bad entry leaves
               // corsOrigins as it was.
               for (const std::string& origin : origins) {
                   if (!IsOrigin(origin)) {
                       throw CLI::ValidationError(
                           "--cors-origin",
                           origin + " is not an origin such as https://example.org");
                   }
               }
               s.corsOrigins = origins;
           },
           "origins of pages served elsewhere (https://play.example.org) that\n"
           "may read the answers; comma-separated, repeatable")
        ->type_name("LIST")
        ->delimiter(',')
        ->allow_extra_args(false);
    // backupFile and explain belong to the command line and not to settings, because they ask for
    // a single job and an exit. Parsing only records them.
    app.add_option("--backup", backupFile,
                   "write a consistent copy of the SQLite database to FILE, also while\n"
                   "a service uses it, and exit")
        ->type_name("FILE")
        ->check(
            [](const std::string& file) -> std::string {
                return file.empty() ? "needs a file name" : "";
            },
            "");
    // A plain flag would set its field to true, while this one has to turn logRequests off, hence
    // the callback.
    app.add_flag_callback(
        "--no-access-log", [&s] { s.logRequests = false; }, "do not write the line per request");
    app.add_flag("--explain", explain, "print the query plan of every list query and exit");
    app.footer(
        "Signals: SIGTERM or SIGINT stop after the requests in flight; SIGHUP re-reads the "
        "config file.");
}

}  // namespace server
