/*
 * Checks which server settings come out of given command-line arguments, and which arguments are
 * refused. Both tests go through one helper that builds a new parser and a new command for each
 * call, so no option carries over from one case to the next. The helper turns a refusal into an
 * exception: the accepting test fails if one escapes, and the refusing test demands one for each
 * of its rows.
 */
#include "server/ServerCommandLine.h"

#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>
#include <CLI/App.hpp>

#include "model/CommandLine.h"

namespace server {
namespace {

// The command line, or the refusal it prints as the exception's message.
ServerCommandLine Parse(const std::vector<std::string>& arguments) {
    CLI::App app("", "quoxle-server");
    ServerCommandLine command;
    // The parse below is given only the app, so values reach command through what is registered
    // here. Describe must therefore run first, and command must outlive the parse.
    command.Describe(app);
    std::ostringstream out;
    std::ostringstream err;
    // A result that tests true ends in the throw, with the text written to err as its message.
    // What goes to out is collected but not looked at.
    if (const auto status = CommandLine::Parse(app, arguments, out, err)) {
        throw std::invalid_argument(err.str());
    }
    return command;
}

TEST(ServerCommandLineTest, ReadsEveryOption) {
    const ServerCommandLine command = Parse({"--listen",
                                             "[::1]:9000",
                                             "--db",
                                             "postgresql://db/levels",
                                             "--threads",
                                             "3",
                                             "--config",
                                             "/etc/quoxle.json",
                                             "--edition",
                                             "QXTESTING1",
                                             "--min-client-version",
                                             "400",
                                             "--scramble-offset",
                                             "5",
                                             "--scramble-period",
                                             "9",
                                             "--max-body",
                                             "2048",
                                             "--writes-per-minute",
                                             "0",
                                             "--request-timeout-ms",
                                             "500",
                                             "--wal-limit-mib",
                                             "8",
                                             "--no-access-log"});
    const ServerSettings& s = command.settings;
    // "[::1]:9000" is split at the colon after the bracket, and the brackets are dropped from the
    // stored address.
    EXPECT_EQ(s.listenAddress, "::1");
    EXPECT_EQ(s.listenPort, 9000);
    EXPECT_EQ(s.databaseUrl, "postgresql://db/levels");
    EXPECT_EQ(s.threads, 3u);
    EXPECT_EQ(s.configFile, "/etc/quoxle.json");
    EXPECT_EQ(s.editionTag, "QXTESTING1");
    EXPECT_EQ(s.minClientVersion, 400);
    EXPECT_EQ(s.scrambleOffset, 5);
    EXPECT_EQ(s.scramblePeriod, 9);
    EXPECT_EQ(s.maxBodyBytes, 2048u);
    // Zero is an accepted value here, while the other test shows that zero is refused for
    // --scramble-period.
    EXPECT_EQ(s.writesPerMinute, 0u);
    EXPECT_EQ(s.requestTimeout, std::chrono::milliseconds(500));
    EXPECT_EQ(s.walLimitMiB, 8u);
    EXPECT_FALSE(s.logRequests);
    EXPECT_FALSE(command.explain);
    const ServerSettings anyAddress =
        Parse({"--listen", ":8088", "--server-url", "http://levels.example", "--db-wait-seconds",
               "90"})
            .settings;
    EXPECT_EQ(anyAddress.listenAddress, "0.0.0.0");
    EXPECT_EQ(anyAddress.serverUrl, "http://levels.example/");
    EXPECT_EQ(anyAddress.databaseWait, std::chrono::seconds(90));
    EXPECT_EQ(Parse({"--writes-per-minute-per-address", "500"}).settings.writesPerMinutePerAddress,
              500u);
    // localhost may resolve to IPv4 or IPv6 depending on the machine, so either loopback address
    // passes. The find() == 0 test accepts any text that begins with 127.0.0.1.
    EXPECT_EQ(Parse({"--listen", "localhost:8088"}).settings.listenAddress.find("127.0.0.1") == 0 ||
                  Parse({"--listen", "localhost:8088"}).settings.listenAddress == "::1",
              true);
    // A list option takes comma-separated values and may also be repeated. Both forms add to one
    // list in the order given, so two values and then one make three.
    const ServerSettings more =
        Parse({"--trusted-proxy", "10.0.0.0/8,192.0.2.7", "--trusted-proxy", "fd00::/8",
               "--max-connections-per-address", "5", "--download-recount-minutes", "0"})
            .settings;
    EXPECT_EQ(more.trustedProxies,
              (std::vector<std::string>{"10.0.0.0/8", "192.0.2.7", "fd00::/8"}));
    EXPECT_EQ(more.maxConnectionsPerAddress, 5u);
    EXPECT_EQ(more.downloadRecount, std::chrono::minutes(0));
    // The backup file is a member of the command itself, not of its settings.
    EXPECT_EQ(Parse({"--db", "sqlite:x.db", "--backup", "copy.db"}).backupFile, "copy.db");
    const ServerSettings web =
        Parse({"--web-root", "site", "--cors-origin", "https://a.example,http://b.example:8080",
               "--cors-origin", "https://c.example"})
            .settings;
    EXPECT_EQ(web.webRoot, "site");
    EXPECT_EQ(web.corsOrigins,
              (std::vector<std::string>{"https://a.example", "http://b.example:8080",
                                        "https://c.example"}));
}

TEST(ServerCommandLineTest, RefusesWhatItCannotUse) {
    // Each row must be refused on its own, so a row holds just one fault. Port 99999 is above
    // 65535, the prefix /33 is longer than the 32 bits of an IPv4 address, and names under
    // .invalid are reserved never to resolve. A proxy must be an address or a range, not a host
    // name. A CORS origin needs a scheme and a host and takes no final slash, unlike the server
    // URL, which gains one.
    const std::vector<std::vector<std::string>> bad = {
        {"--listen"},
        {"--listen", "8088"},
        {"--listen", "host:99999"},
        {"--threads", "-1"},
        {"--scramble-period", "0"},
        {"--max-body", "12"},
        {"--unknown"},
        {"--server-status", "3"},
        {"--edition", ""},
        {"--edition", "QX DESK"},
        {"--server-url", "http://x.example/?a"},
        {"--db-wait-seconds", "-1"},
        {"--writes-per-minute-per-address", "-1"},
        {"--server-url", "ftp://x.example/"},
        {"--trusted-proxy", "10.0.0.0/33"},
        {"--trusted-proxy", "proxy.example"},
        {"--listen", "no-such-host.invalid:1"},
        {"--backup", ""},
        {"--web-root", ""},
        {"--cors-origin", "play.example.org"},
        {"--cors-origin", "https://play.example.org/"},
        {"--cors-origin", "https://"},
    };
    for (const auto& arguments : bad) {
        // The option's name labels a failure, so a row needs at least one element. An exception of
        // another type than invalid_argument also fails the case.
        EXPECT_THROW(Parse(arguments), std::invalid_argument) << arguments[0];
    }
}

}  // namespace
}  // namespace server
