#include "server/ServerCommandLine.h"

#include <arpa/inet.h>
#include <netdb.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include <boost/asio/ip/address.hpp>

#include "server/ClientAddress.h"
#include "server/RemoteConfig.h"

#include "server/ProtocolFields.h"

namespace server {
namespace {

int Number(const std::string& option, const std::string& value, int min, int max) {
    const auto number = ParseInteger(value, min, max);
    if (!number) {
        throw std::invalid_argument(option + " needs a whole number from " + std::to_string(min) +
                                    " to " + std::to_string(max));
    }
    return *number;
}

// A host name ("localhost") becomes the first address it resolves to.
std::string ResolveHost(const std::string& host) {
    boost::system::error_code error;
    boost::asio::ip::make_address(host, error);
    if (!error) {
        return host;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE;
    addrinfo* found = nullptr;
    const int failed = getaddrinfo(host.c_str(), nullptr, &hints, &found);
    if (failed != 0 || found == nullptr) {
        throw std::invalid_argument("--listen: cannot resolve " + host + ": " +
                                    gai_strerror(failed));
    }
    char text[INET6_ADDRSTRLEN] = {};
    const void* address =
        found->ai_family == AF_INET
            ? static_cast<const void*>(&reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr)
            : static_cast<const void*>(&reinterpret_cast<sockaddr_in6*>(found->ai_addr)->sin6_addr);
    inet_ntop(found->ai_family, address, text, sizeof text);
    freeaddrinfo(found);
    return text;
}

// "HOST:PORT", "[IPv6]:PORT" or ":PORT" (all of IPv4).
void ReadListen(const std::string& value, ServerSettings& settings) {
    const std::size_t colon = value.rfind(':');
    if (colon == std::string::npos) {
        throw std::invalid_argument("--listen needs HOST:PORT");
    }
    std::string host = value.substr(0, colon);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
    }
    settings.listenPort =
        static_cast<unsigned short>(Number("--listen", value.substr(colon + 1), 0, 65535));
    settings.listenAddress = host.empty() ? "0.0.0.0" : ResolveHost(host);
}

bool IsLoopback(const std::string& address) {
    boost::system::error_code error;
    const auto parsed = boost::asio::ip::make_address(address, error);
    return !error && parsed.is_loopback();
}

std::vector<std::string> SplitList(const std::string& text) {
    std::vector<std::string> items;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(',', start), text.size());
        if (end > start) {
            items.push_back(text.substr(start, end - start));
        }
        start = end + 1;
    }
    return items;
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

const char* ServerCommandLine::Usage() {
    return R"(usage: quoxle-server [options]
  --listen HOST:PORT        address to listen on (default 127.0.0.1:8088; port 0 picks one)
  --db URL                  sqlite:PATH (default sqlite:quoxle-levels.db) or postgresql://...
  --threads N               event-loop threads (default: the CPUs the process may use)
  --store-threads N         threads that read the store, each with its own database connection
                            (default: twice --threads); as many check writing requests,
                            whose writes one writer thread commits
  --store-timeout-ms N      longest wait for the store before a request gets 503 (default 5000)
  --wal-limit-mib N         size the SQLite WAL grows to before it starts over (default 32)
  --config FILE             JSON file with "ServerStatus" and "ServerURL", re-read when it
                            changes and on SIGHUP
  --server-status N         "ServerStatus" without a config file (default 1)
  --server-url URL          "ServerURL" without a config file (default http://127.0.0.1:8088/);
                            needed when --listen is not a loopback address
  --edition TAG             the client edition tag served (default QXDESKTOP1)
  --min-client-version N    lowest client version served (default 351)
  --scramble-offset N       answer scrambling offset (default 3)
  --scramble-period N       answer scrambling period (default 7)
  --max-body BYTES          largest request body (default 65536)
  --max-header BYTES        largest request header block (default 8192)
  --request-timeout-ms N    time to receive one request, also the idle limit (default 10000)
  --writes-per-minute N     writing requests per client address per minute, 0 = no limit
                            (default 120)
  --max-page N              deepest list page served (default 100)
  --max-connections N       open connections in total (default 8192, fewer when the
                            descriptor limit is lower)
  --max-connections-per-address N
                            open connections per client address, 0 = no limit (default 128)
  --trusted-proxy LIST      addresses or networks (10.0.0.0/8) whose X-Forwarded-For or
                            Forwarded header names the client; comma-separated, repeatable
  --download-recount-minutes N
                            a level's download count rises once per client address in this
                            time, 0 = every download (default 60)
  --web-root DIR            serve the browser edition's folder (scripts/web-build) at "/"
  --cors-origin LIST        origins of pages served elsewhere (https://play.example.org) that
                            may read the answers; comma-separated, repeatable
  --backup FILE             write a consistent copy of the SQLite database to FILE, also while
                            a service uses it, and exit
  --no-access-log           do not write the line per request
  --explain                 print the query plan of every list query and exit
  --help                    this text
Signals: SIGTERM or SIGINT stop after the requests in flight; SIGHUP re-reads the config file.
)";
}

ServerCommandLine ServerCommandLine::Parse(const std::vector<std::string>& arguments) {
    ServerCommandLine command;
    ServerSettings& s = command.settings;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        const auto value = [&]() -> const std::string& {
            if (i + 1 >= arguments.size()) {
                throw std::invalid_argument(option + " needs a value");
            }
            return arguments[++i];
        };
        if (option == "--help" || option == "-h") {
            command.help = true;
        } else if (option == "--explain") {
            command.explain = true;
        } else if (option == "--no-access-log") {
            s.logRequests = false;
        } else if (option == "--listen") {
            ReadListen(value(), s);
        } else if (option == "--db") {
            s.databaseUrl = value();
        } else if (option == "--threads") {
            s.threads = static_cast<unsigned>(Number(option, value(), 0, 1024));
        } else if (option == "--store-threads") {
            s.storeThreads = static_cast<unsigned>(Number(option, value(), 0, 1024));
        } else if (option == "--store-timeout-ms") {
            s.storeTimeout = std::chrono::milliseconds(Number(option, value(), 10, 600000));
        } else if (option == "--wal-limit-mib") {
            s.walLimitMiB = static_cast<unsigned>(Number(option, value(), 1, 4096));
        } else if (option == "--max-page") {
            s.maxPageNumber = Number(option, value(), 1, 100000);
        } else if (option == "--max-connections") {
            s.maxConnections = static_cast<unsigned>(Number(option, value(), 1, 10000000));
        } else if (option == "--max-connections-per-address") {
            s.maxConnectionsPerAddress =
                static_cast<unsigned>(Number(option, value(), 0, 10000000));
        } else if (option == "--trusted-proxy") {
            for (std::string& network : SplitList(value())) {
                s.trustedProxies.push_back(std::move(network));
            }
            TrustedProxies check(s.trustedProxies);
        } else if (option == "--web-root") {
            s.webRoot = value();
            if (s.webRoot.empty()) {
                throw std::invalid_argument("--web-root needs a folder");
            }
        } else if (option == "--cors-origin") {
            for (std::string& origin : SplitList(value())) {
                if (!IsOrigin(origin)) {
                    throw std::invalid_argument("--cors-origin: " + origin +
                                                " is not an origin such as https://example.org");
                }
                s.corsOrigins.push_back(std::move(origin));
            }
        } else if (option == "--download-recount-minutes") {
            s.downloadRecount = std::chrono::minutes(Number(option, value(), 0, 100000));
        } else if (option == "--backup") {
            command.backupFile = value();
            if (command.backupFile.empty()) {
                throw std::invalid_argument("--backup needs a file name");
            }
        } else if (option == "--config") {
            s.configFile = value();
        } else if (option == "--server-status") {
            s.serverStatus = Number(option, value(), 0, 2);
        } else if (option == "--server-url") {
            s.serverUrl = value();
            s.serverUrlGiven = true;
            if (!RemoteConfig::IsValidServerUrl(s.serverUrl)) {
                throw std::invalid_argument(
                    "--server-url needs an http:// or https:// address ending in \"/\"");
            }
        } else if (option == "--edition") {
            s.editionTag = value();
            if (s.editionTag.empty() || s.editionTag.size() > 64 ||
                !std::all_of(s.editionTag.begin(), s.editionTag.end(),
                             [](unsigned char c) { return std::isalnum(c) != 0 && c < 0x80; })) {
                throw std::invalid_argument("--edition needs a tag of ASCII letters and digits");
            }
        } else if (option == "--min-client-version") {
            s.minClientVersion = Number(option, value(), 0, 999999999);
        } else if (option == "--scramble-offset") {
            s.scrambleOffset = Number(option, value(), 0, 1000);
        } else if (option == "--scramble-period") {
            s.scramblePeriod = Number(option, value(), 1, 1000);
        } else if (option == "--max-body") {
            s.maxBodyBytes = static_cast<std::size_t>(Number(option, value(), 1024, 64 << 20));
        } else if (option == "--max-header") {
            s.maxHeaderBytes = static_cast<std::size_t>(Number(option, value(), 1024, 1 << 20));
        } else if (option == "--request-timeout-ms") {
            s.requestTimeout = std::chrono::milliseconds(Number(option, value(), 100, 3600000));
        } else if (option == "--writes-per-minute") {
            s.writesPerMinute = static_cast<unsigned>(Number(option, value(), 0, 1000000000));
        } else {
            throw std::invalid_argument("unknown option " + option);
        }
    }
    // Games are sent to the served ServerURL: a loopback one would point every remote game at
    // its own device.
    if (!command.help && !command.explain && command.backupFile.empty() &&
        !IsLoopback(s.listenAddress) && !s.serverUrlGiven && s.configFile.empty()) {
        throw std::invalid_argument(
            "--listen " + s.listenAddress +
            " is not a loopback address: give --server-url with the address games reach this "
            "service at (e.g. --server-url http://levels.example.org:8088/), or a --config "
            "file with a ServerURL");
    }
    return command;
}

}  // namespace server
