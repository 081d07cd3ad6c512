#include "server/ServerCommandLine.h"

#include <gtest/gtest.h>

namespace server {
namespace {

TEST(ServerCommandLineTest, ReadsEveryOption) {
    const ServerCommandLine command = ServerCommandLine::Parse({"--listen",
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
                                                                "--no-access-log"});
    const ServerSettings& s = command.settings;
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
    EXPECT_EQ(s.writesPerMinute, 0u);
    EXPECT_EQ(s.requestTimeout, std::chrono::milliseconds(500));
    EXPECT_FALSE(s.logRequests);
    EXPECT_FALSE(command.explain);
    EXPECT_EQ(ServerCommandLine::Parse({"--listen", ":8088"}).settings.listenAddress, "0.0.0.0");
}

TEST(ServerCommandLineTest, RefusesWhatItCannotUse) {
    const std::vector<std::vector<std::string>> bad = {
        {"--listen"},        {"--listen", "8088"},       {"--listen", "host:99999"},
        {"--threads", "-1"}, {"--scramble-period", "0"}, {"--max-body", "12"},
        {"--unknown"},       {"--server-status", "3"},
    };
    for (const auto& arguments : bad) {
        EXPECT_THROW(ServerCommandLine::Parse(arguments), std::invalid_argument) << arguments[0];
    }
}

}  // namespace
}  // namespace server
