#include "server/ServerCommandLine.h"

#include <stdexcept>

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
    settings.listenAddress = host.empty() ? "0.0.0.0" : host;
    settings.listenPort =
        static_cast<unsigned short>(Number("--listen", value.substr(colon + 1), 0, 65535));
}

}  // namespace

const char* ServerCommandLine::Usage() {
    return R"(usage: quoxle-server [options]
  --listen HOST:PORT        address to listen on (default 127.0.0.1:8088; port 0 picks one)
  --db URL                  sqlite:PATH (default sqlite:quoxle-levels.db) or postgresql://...
  --threads N               worker threads, each with its own database connection (default: cores)
  --config FILE             JSON file with "ServerStatus" and "ServerURL", re-read when it
                            changes and on SIGHUP
  --server-status N         "ServerStatus" without a config file (default 1)
  --server-url URL          "ServerURL" without a config file (default http://127.0.0.1:8088/)
  --edition TAG             the client edition tag served (default QXDESKTOP1)
  --min-client-version N    lowest client version served (default 351)
  --scramble-offset N       answer scrambling offset (default 3)
  --scramble-period N       answer scrambling period (default 7)
  --max-body BYTES          largest request body (default 65536)
  --max-header BYTES        largest request header block (default 8192)
  --request-timeout-ms N    time to receive one request, also the idle limit (default 10000)
  --writes-per-minute N     writing requests per client address per minute, 0 = no limit
                            (default 120)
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
        } else if (option == "--config") {
            s.configFile = value();
        } else if (option == "--server-status") {
            s.serverStatus = Number(option, value(), 0, 2);
        } else if (option == "--server-url") {
            s.serverUrl = value();
        } else if (option == "--edition") {
            s.editionTag = value();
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
    return command;
}

}  // namespace server
