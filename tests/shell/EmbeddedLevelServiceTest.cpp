/*
 * Starts the level service inside the test process and checks when it runs, where it keeps its
 * data and how it reports a failed start. The result of a start is a value that tells whether a
 * service is embedded and which URL clients should configure themselves from. Both ways to start
 * are covered, the direct call and the background one whose future yields the same kind of value.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "network/NetworkTestSupport.h"
#include "shell/EmbeddedLevelService.h"
#include "support/LogCapture.h"

// The second case shows that a missing final slash is added to the address; the empty folder
// afterwards shows that no database was made.
TEST(EmbeddedLevelServiceTest, AGivenAddressIsUsedAndNothingStarts) {
    TempFolder folder;
    const struct {
        const char* option;
        const char* url;
    } cases[] = {{"http://levels.quoxle.test/", "http://levels.quoxle.test/"},
                 {"http://127.0.0.1:8088", "http://127.0.0.1:8088/"}};
    for (const auto& c : cases) {
        const auto service = EmbeddedLevelService::StartIfNeeded(c.option, folder.Path());
        EXPECT_FALSE(service.IsEmbedded());
        EXPECT_EQ(service.ConfigurationUrl(), c.url);
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

TEST(EmbeddedLevelServiceTest, LevelsOutliveTheRunInThePlayersDataFolder) {
    TempFolder home;
    const auto dataFolder = home.Path() / "quoxle";
    int number = 0;
    ChallengeLevel level;
    {
        // The inner scope ends the first run: client and service are destroyed before the second
        // run opens the same folder.
        auto service = EmbeddedLevelService::StartIfNeeded("", dataFolder);
        ASSERT_TRUE(service.IsEmbedded());
        EXPECT_TRUE(service.ConfigurationUrl().starts_with("http://127.0.0.1:"));
        ClientHarness harness(service.ConfigurationUrl());
        ASSERT_TRUE(harness.Configure());
        EXPECT_EQ(harness.Client.ServerURL(), service.ConfigurationUrl());
        harness.Client.CreateNewInternalUser();
        ASSERT_TRUE(harness.AwaitOutcome());
        ASSERT_EQ(harness.Values.size(), 1u);
        // The value returned for the new user becomes the creator of the level.
        level = SmallLevel(harness.Values[0].ReturnedValue);
        harness.Client.PostNewLevel(level);
        ASSERT_TRUE(harness.AwaitOutcome());
        ASSERT_EQ(harness.Values.size(), 2u);
        // Posting returns the level's number as text, which the second run uses to ask for the
        // same level.
        number = std::stoi(harness.Values[1].ReturnedValue);
    }
    EXPECT_TRUE(std::filesystem::exists(dataFolder / EmbeddedLevelService::DATABASE_FILE_NAME));

    // Started beside the game's start, as the game does.
    auto service = EmbeddedLevelService::StartInBackground("", dataFolder).get();
    ASSERT_TRUE(service.IsEmbedded());
    ClientHarness harness(service.ConfigurationUrl());
    ASSERT_TRUE(harness.Configure());
    level.Number = number;
    harness.Client.DownloadLevel(level);
    ASSERT_TRUE(harness.AwaitOutcome());
    ASSERT_EQ(harness.Values.size(), 1u);
    EXPECT_NE(harness.Values[0].ReturnedValue.find("\"N\":" + std::to_string(number)),
              std::string::npos);
}

TEST(EmbeddedLevelServiceTest, AFolderThatCannotHoldTheServiceLeavesTheGameOffline) {
    TempFolder home;
    // A plain file stands where a parent folder is needed, so the data folder cannot be created.
    const auto blocked = home.Path() / "file";
    { std::ofstream(blocked) << "not a folder"; }
    LogCapture log;
    const auto service = EmbeddedLevelService::StartIfNeeded("", blocked / "quoxle");
    EXPECT_FALSE(service.IsEmbedded());
    EXPECT_EQ(service.ConfigurationUrl(), "");
    ASSERT_EQ(log.Count(LogLevelEnum::Error), 1u);

    // Started in the background, the failure is logged by the main thread, when it asks.
    const auto background = EmbeddedLevelService::StartInBackground("", blocked / "quoxle").get();
    EXPECT_FALSE(background.IsEmbedded());
    // Still one line, the one from the direct start: get() hands over the failure without logging
    // it.
    EXPECT_EQ(log.Count(LogLevelEnum::Error), 1u);
    background.LogStart();
    ASSERT_EQ(log.Count(LogLevelEnum::Error), 2u);
    EXPECT_EQ(log.Lines[1], log.Lines[0]);
}
