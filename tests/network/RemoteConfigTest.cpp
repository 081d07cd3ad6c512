/*
 * Checks where the client's configuration comes from: a fresh fetch, the cache of an earlier run,
 * or the defaults. The origin is read from the log, and the client's status and address are then
 * compared with it. A later run is played by a second ClientHarness that shares the fixture's
 * in-memory store, the only thing carried over between them. Services and silent peers on loopback
 * stand for a remote side that answers, is down or stays mute.
 */
#include <gtest/gtest.h>

#include "NetworkTestSupport.h"
#include "engine/PreferenceStore.h"
#include "network/RemoteConfigManager.h"
#include "support/LogCapture.h"

namespace {

// These texts must match the logged ones exactly. If the wording changes in one place only,
// AwaitOrigin waits in vain until its frames run out.
constexpr const char* kDefaultLog =
    "(RemoteConfigManager) No settings loaded this session; using default values.";
constexpr const char* kCachedLog =
    "(RemoteConfigManager) No settings loaded this session; using cached values from a previous "
    "session.";
constexpr const char* kRemoteLog =
    "(RemoteConfigManager) New settings loaded this session; update values accordingly.";

class RemoteConfigTest : public testing::Test {
protected:
    // The member that remembers the old setting is initialised before this body runs, so the
    // destructor can put it back and other tests in the same process are not affected.
    RemoteConfigTest() { DebugHelper::SetDebugLogging(true); }
    ~RemoteConfigTest() override { DebugHelper::SetDebugLogging(_wasDebugLogging); }

    // Init, then frames until one of the three origins was logged. Long frames reach the fetch
    // time-out quickly; short ones leave a real service the time to answer.
    static bool AwaitOrigin(ClientHarness& harness, const LogCapture& log, float dt) {
        // Waits for a log line and not for the status, because falling back to the defaults leaves
        // the status Unavailable, just as before the fetch. The LogCapture must therefore exist
        // before this call.
        harness.Client.Init();
        return harness.StepUntil(
            [&] {
                return log.Has(LogLevelEnum::Info, kDefaultLog) ||
                       log.Has(LogLevelEnum::Info, kCachedLog) ||
                       log.Has(LogLevelEnum::Info, kRemoteLog);
            },
            dt);
    }

    // GoogleTest builds a new fixture for each test, so no test finds the cache of another.
    std::unique_ptr<engine::PreferenceStore> store = engine::PreferenceStore::OpenInMemory();

private:
    bool _wasDebugLogging = DebugHelper::IsDebugLogging();
};

}  // namespace

TEST_F(RemoteConfigTest, AFetchedConfigurationIsReadAndKeptForLaterRuns) {
    TestLevelService service;
    // The harness fetches from service.Url(), while the answer names this other address. It is
    // only read back and no request goes there, so it need not exist.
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
    // rfind with position 0 matches only at the start, which makes this a prefix check; the time
    // after t= differs from run to run.
    EXPECT_EQ(
        harness.Client.FormatURL("ping", false).rfind("http://levels.quoxle.test/api/ping?t=", 0),
        0u);
    EXPECT_TRUE(store->HasKey(RemoteConfigManager::CACHE_KEY));
}

TEST_F(RemoteConfigTest, WithoutAnAnswerOnlyTheSameServicesCachedConfigurationIsUsed) {
    // This service stays up for the whole test, while the one that hands out the configuration
    // ends with the block below. The cached address can therefore still be reached at the end.
    TestLevelService levels;
    std::string configurationUrl;
    {
        // An earlier run was told of the level service by a configuration service that is gone
        // since.
        TestLevelService configuration;
        configuration.SetConfig(1, levels.Url());
        configurationUrl = configuration.Url();
        ClientHarness earlierRun(configurationUrl, store.get());
        ASSERT_TRUE(earlierRun.Configure());
    }
    {
        // Another service, down: what the first one said is not its configuration.
        ClientHarness other("http://127.0.0.1:1/", store.get());
        LogCapture log;
        ASSERT_TRUE(AwaitOrigin(other, log, 1.0f / 60.0f));
        EXPECT_TRUE(log.Has(LogLevelEnum::Info, kDefaultLog));
        // The store does hold an entry by now, so this shows that the entry is tied to the address
        // it was fetched from.
        EXPECT_EQ(other.Client.ServerStatus(), ServerStatusEnum::Unavailable);
        EXPECT_FALSE(other.Client.ServerURL().has_value());
    }
    // The address is that of the earlier run, where nothing answers any more, so the cache is the
    // only source left.
    ClientHarness harness(configurationUrl, store.get());
    LogCapture log;
    ASSERT_TRUE(AwaitOrigin(harness, log, 1.0f / 60.0f));
    EXPECT_TRUE(log.Has(LogLevelEnum::Info, kCachedLog));
    EXPECT_EQ(harness.Client.ServerStatus(), ServerStatusEnum::Available);
    EXPECT_EQ(harness.Client.ServerURL(), levels.Url());

    // A real request shows that the cached address is used for sending and not merely reported.
    harness.Client.CreateNewInternalUser();
    ASSERT_TRUE(harness.AwaitOutcome());
    ASSERT_EQ(harness.Values.size(), 1u) << harness.Errors[0].ErrorMessage;
    EXPECT_EQ(harness.Values[0].ServerMethod, ServerMethodEnum::CreateNewInternalUser);
}

TEST_F(RemoteConfigTest, AFailedFetchIsTriedAgainWhenTheServiceIsNeeded) {
    // A port that nothing listens on yet.
    unsigned short port = 0;
    {
        // Binding the peer finds a free port, and its destructor releases it again at the end of
        // the block.
        SilentPeer probe;
        const std::string url = probe.Url();
        port = static_cast<unsigned short>(std::stoi(url.substr(url.rfind(':') + 1)));
    }
    ClientHarness harness("http://127.0.0.1:" + std::to_string(port) + "/", store.get());
    LogCapture log;
    ASSERT_TRUE(AwaitOrigin(harness, log, 1.0f / 60.0f));
    EXPECT_TRUE(log.Has(LogLevelEnum::Info, kDefaultLog));
    ASSERT_EQ(harness.Client.ServerStatus(), ServerStatusEnum::Unavailable);

    TestLevelService service(
        [port](server::ServerSettings& settings) { settings.listenPort = port; });
    // The first request once the service is up fetches the configuration and goes through.
    harness.Client.CreateNewInternalUser();
    // Although the status is still Unavailable, the request is not refused at once but waits for
    // the new fetch. That fetch raises no outcome of its own, so exactly one value is expected in
    // the end.
    EXPECT_TRUE(harness.Errors.empty());
    ASSERT_TRUE(harness.AwaitOutcome());
    EXPECT_EQ(harness.Values.size(), 1u);
    EXPECT_EQ(harness.Client.ServerStatus(), ServerStatusEnum::Available);
}

TEST_F(RemoteConfigTest, ASilentServiceGivesTheDefaultsAfterTheFetchTimeOut) {
    SilentPeer peer;
    ClientHarness harness(peer.Url(), store.get());
    LogCapture log;
    // The system completes the connection from the listen queue although the peer does not accept
    // it, so the fetch waits for an answer. Frames of one second bring its time-out within a few
    // real milliseconds each.
    ASSERT_TRUE(AwaitOrigin(harness, log, 1.0f));
    EXPECT_TRUE(log.Has(LogLevelEnum::Info, kDefaultLog));
    EXPECT_EQ(harness.Client.ServerStatus(), ServerStatusEnum::Unavailable);
    // Defaults must not be stored, or a later run would take them for a configuration the service
    // once gave.
    EXPECT_FALSE(store->HasKey(RemoteConfigManager::CACHE_KEY));
}

TEST_F(RemoteConfigTest, AnUnusableAddressEndsTheSequence) {
    for (const std::string url : {"", "file:///etc/", "ftp://127.0.0.1/"}) {
        ClientHarness harness(url, store.get());
        LogCapture log;
        harness.Client.Init();
        // The condition is never true, so all 40 seconds of client time pass. An error repeated by
        // a later attempt would then raise the count above one.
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
    // Leaves right after Init, while the fetch is still running. The cache key is what the test
    // waits for, since the client itself gives no more sign of the fetch.
    harness.Client.Exit();
    // The fetch still completes (and is cached), but the client no longer hears of it.
    ASSERT_TRUE(harness.StepUntil([&] { return store->HasKey(RemoteConfigManager::CACHE_KEY); }));
    EXPECT_EQ(harness.Client.ServerStatus(), ServerStatusEnum::Unavailable);
}
