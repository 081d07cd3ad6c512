#include <gtest/gtest.h>

#include "NetworkTestSupport.h"
#include "engine/PreferenceStore.h"
#include "network/RemoteConfigManager.h"
#include "support/LogCapture.h"

namespace {

constexpr const char* kDefaultLog =
    "(RemoteConfigManager) No settings loaded this session; using default values.";
constexpr const char* kCachedLog =
    "(RemoteConfigManager) No settings loaded this session; using cached values from a previous "
    "session.";
constexpr const char* kRemoteLog =
    "(RemoteConfigManager) New settings loaded this session; update values accordingly.";

class RemoteConfigTest : public testing::Test {
protected:
    RemoteConfigTest() { DebugHelper::SetDebugLogging(true); }
    ~RemoteConfigTest() override { DebugHelper::SetDebugLogging(_wasDebugLogging); }

    // Init, then frames until one of the three origins was logged. Long frames reach the fetch
    // time-out quickly; short ones leave a real service the time to answer.
    static bool AwaitOrigin(ClientHarness& harness, const LogCapture& log, float dt) {
        harness.Client.Init();
        return harness.StepUntil(
            [&] {
                return log.Has(LogLevelEnum::Info, kDefaultLog) ||
                       log.Has(LogLevelEnum::Info, kCachedLog) ||
                       log.Has(LogLevelEnum::Info, kRemoteLog);
            },
            dt);
    }

    std::unique_ptr<engine::PreferenceStore> store = engine::PreferenceStore::OpenInMemory();

private:
    bool _wasDebugLogging = DebugHelper::IsDebugLogging();
};

}  // namespace

TEST_F(RemoteConfigTest, AFetchedConfigurationIsReadAndKeptForLaterRuns) {
    TestLevelService service;
    service.SetConfig(1, "http://levels.quoxle.test/api/");
    ClientHarness harness(service.Url(), store.get());
    LogCapture log;
    ASSERT_TRUE(AwaitOrigin(harness, log, 1.0f / 60.0f));

    EXPECT_TRUE(log.Has(LogLevelEnum::Info, "RemoteConfig Initialized"));
    EXPECT_TRUE(log.Has(LogLevelEnum::Info, "Fetching..."));
    EXPECT_TRUE(log.Has(LogLevelEnum::Info, kRemoteLog));
    EXPECT_TRUE(log.Has(LogLevelEnum::Info,
                        "Remote Config value:\n<b>ServerStatus</b>: Available\n<b>ServerURL</b>: "
                        "http://levels.quoxle.test/api/"));
    EXPECT_EQ(harness.Client.ServerStatus(), ServerStatusEnum::Available);
    EXPECT_EQ(harness.Client.ServerURL(), "http://levels.quoxle.test/api/");
    EXPECT_EQ(
        harness.Client.FormatURL("ping", false).rfind("http://levels.quoxle.test/api/ping?t=", 0),
        0u);
    EXPECT_TRUE(store->HasKey(RemoteConfigManager::CACHE_KEY));
}

TEST_F(RemoteConfigTest, WithoutAnAnswerTheCachedValuesChangeNothing) {
    {
        TestLevelService service;
        ClientHarness earlierRun(service.Url(), store.get());
        ASSERT_TRUE(earlierRun.Configure());
    }
    ClientHarness harness("http://127.0.0.1:1/", store.get());
    LogCapture log;
    ASSERT_TRUE(AwaitOrigin(harness, log, 1.0f / 60.0f));
    EXPECT_TRUE(log.Has(LogLevelEnum::Info, kCachedLog));
    EXPECT_EQ(harness.Client.ServerStatus(), ServerStatusEnum::Unavailable);
    EXPECT_FALSE(harness.Client.ServerURL().has_value());

    harness.Client.CreateNewInternalUser();
    ASSERT_EQ(harness.Errors.size(), 1u);
    EXPECT_EQ(harness.Errors[0].ErrorMessage, "error_server_generic");
}

TEST_F(RemoteConfigTest, ASilentServiceGivesTheDefaultsAfterTheFetchTimeOut) {
    SilentPeer peer;
    ClientHarness harness(peer.Url(), store.get());
    LogCapture log;
    ASSERT_TRUE(AwaitOrigin(harness, log, 1.0f));
    EXPECT_TRUE(log.Has(LogLevelEnum::Info, kDefaultLog));
    EXPECT_EQ(harness.Client.ServerStatus(), ServerStatusEnum::Unavailable);
    EXPECT_FALSE(store->HasKey(RemoteConfigManager::CACHE_KEY));
}

TEST_F(RemoteConfigTest, AnUnusableAddressEndsTheSequence) {
    for (const std::string url : {"", "file:///etc/", "ftp://127.0.0.1/"}) {
        ClientHarness harness(url, store.get());
        LogCapture log;
        harness.Client.Init();
        harness.StepUntil([] { return false; }, 1.0f, 40);
        EXPECT_FALSE(log.Has(LogLevelEnum::Info, "Fetching...")) << url;
        EXPECT_EQ(log.Count(LogLevelEnum::Error), 1u) << url;
        EXPECT_EQ(harness.Client.ServerStatus(), ServerStatusEnum::Unavailable);
    }
}

TEST_F(RemoteConfigTest, AfterExitAFetchChangesNothing) {
    TestLevelService service;
    ClientHarness harness(service.Url(), store.get());
    harness.Client.Init();
    harness.Client.Exit();
    // The fetch still completes (and is cached), but the client no longer hears of it.
    ASSERT_TRUE(harness.StepUntil([&] { return store->HasKey(RemoteConfigManager::CACHE_KEY); }));
    EXPECT_EQ(harness.Client.ServerStatus(), ServerStatusEnum::Unavailable);
}
