/*
 * Drives the network client through its transport outcomes: a time-out, an empty body, a refused
 * connection, maintenance, a refused client version and a request started from a listener. Each
 * test starts one or more local services, points a harness at the configuration's address and must
 * call Configure before the first request. The harness then advances the client step by step until
 * a condition holds, and collects values, errors and time-outs in separate lists. The tests check
 * which list grew, by how much and with what text.
 */
#include <gtest/gtest.h>

#include "NetworkTestSupport.h"
#include "support/LogCapture.h"

namespace {

// Content-Length: 0 completes the answer at the blank line, so the client need not wait for the
// connection to close.
constexpr const char* kEmptyAnswer = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n";

// The client's configuration comes from a real service that sends requests to the peer.
struct PeerSetUp {
    SilentPeer peer;
    TestLevelService config;
    // The member order matters: harness is initialised from config.Url(), so config has to be
    // declared before it. Destruction runs in reverse, so the client goes before the servers it
    // talks to.
    ClientHarness harness{config.Url()};

    // Runs once all members exist, yet still before the test calls Configure, which is when the
    // configuration has to name the peer.
    PeerSetUp() { config.SetConfig(1, peer.Url()); }
};

}  // namespace

TEST(TransportTest, ARequestThatNeverAnswersTimesOutOnceAfterNinetySecondsOfFrames) {
    PeerSetUp s;
    ASSERT_TRUE(s.harness.Configure());
    LogCapture log;
    s.harness.Client.DownloadLevel(SmallLevel("1"));

    int frames = 0;
    // The limit of 400 steps of 0.5 s allows 200 s of game time, well past the expected 90 s, so a
    // late time-out shows up as a wrong frame count and not as a failed wait.
    ASSERT_TRUE(s.harness.StepUntil(
        [&] {
            // Counts evaluations of the condition, not steps: the first one precedes any step,
            // hence 181 for 180 steps.
            ++frames;
            return !s.harness.TimeOuts.empty();
        },
        0.5f, 400));
    // 180 frames of 0.5 s make 90 s: the time-out comes in the step that reaches it.
    EXPECT_EQ(frames, 181);
    ASSERT_EQ(s.harness.TimeOuts.size(), 1u);
    EXPECT_EQ(s.harness.TimeOuts[0].MethodName, "DownloadLevel");
    EXPECT_TRUE(log.Has(LogLevelEnum::Warning, "DownloadLevel timed-out."));

    // The answer arriving now reaches nobody.
    ASSERT_TRUE(s.peer.AcceptAndSend(kEmptyAnswer));
    // The condition is never true, so all 100 steps run: 50 s more in which a late answer could
    // surface. The result is false by design and is not checked.
    s.harness.StepUntil([] { return false; }, 0.5f, 100);
    EXPECT_EQ(s.harness.NbOutcomes(), 1u);
    EXPECT_EQ(s.harness.Client.NbPendingRequests(), 0u);
    EXPECT_FALSE(s.harness.Client.ServerReturnedValue().has_value());
}

TEST(TransportTest, AnEmptyBodyIsAnEmptyValue) {
    PeerSetUp s;
    ASSERT_TRUE(s.harness.Configure());
    s.harness.Client.CreateNewInternalUser();
    // Accepting is itself the condition: it is tried again between steps, because the client needs
    // steps to get its request out.
    ASSERT_TRUE(s.harness.StepUntil([&] { return s.peer.AcceptAndSend(kEmptyAnswer); }));
    ASSERT_TRUE(s.harness.AwaitOutcome());
    ASSERT_EQ(s.harness.Values.size(), 1u);
    EXPECT_EQ(s.harness.Values[0].ServerMethod, ServerMethodEnum::CreateNewInternalUser);
    EXPECT_EQ(s.harness.Values[0].ReturnedValue, "");
    // An optional holding "" differs from an empty optional, which is what the timed-out request
    // leaves.
    EXPECT_EQ(s.harness.Client.ServerReturnedValue(), std::optional<std::string>(""));
}

TEST(TransportTest, AClosedPortFailsWithTheGenericMessageWhateverItsNumber) {
    // The transfer's own words name the port: one that reads like a status is no maintenance,
    // and sends the game to fetch no configuration.
    for (const char* url : {"http://127.0.0.1:1/", "http://127.0.0.1:503/"}) {
        TestLevelService config;
        config.SetConfig(1, url);
        ClientHarness harness(config.Url());
        ASSERT_TRUE(harness.Configure());
        // Seen only by a fetch made after the failure.
        config.SetConfig(2, url);
        harness.Client.CreateNewInternalUser();
        ASSERT_TRUE(harness.AwaitOutcome());
        ASSERT_EQ(harness.Errors.size(), 1u);
        EXPECT_EQ(harness.Errors[0].ErrorMessage, "error_server_generic") << url;
        // The configuration now says 2, so a new fetch would turn the status to UnderMaintenance.
        // 500 steps of 1/60 s, about 8.3 s, pass without that.
        EXPECT_FALSE(harness.StepUntil(
            [&] { return harness.Client.ServerStatus() == ServerStatusEnum::UnderMaintenance; },
            1.0f / 60.0f, 500))
            << url;
    }
}

TEST(TransportTest, MaintenanceFailsWhenConfiguredAndOnTheServicesAnswer) {
    // The configuration says so, asked again: the request itself is not sent.
    TestLevelService service;
    // Status 2 is maintenance and 1 is available. This service plays both parts: it gives out the
    // configuration and is the address that configuration names.
    service.SetConfig(2, service.Url());
    ClientHarness configured(service.Url());
    ASSERT_TRUE(configured.Configure());
    EXPECT_EQ(configured.Client.ServerStatus(), ServerStatusEnum::UnderMaintenance);
    configured.Player.Id = "5";
    configured.Client.GetTopLevels(1);
    ASSERT_TRUE(configured.AwaitOutcome());
    ASSERT_EQ(configured.Errors.size(), 1u);
    EXPECT_EQ(configured.Errors[0].ErrorMessage, "error_server_in_maintenance");
    EXPECT_EQ(configured.Client.NbPendingRequests(), 0u);

    // The configuration says available, the service answers 503 without a body.
    TestLevelService config;
    // Two services are needed here: config reports 1 and sends requests to service, which is still
    // at 2 from above and so refuses them itself.
    config.SetConfig(1, service.Url());
    ClientHarness refused(config.Url());
    ASSERT_TRUE(refused.Configure());
    refused.Client.CreateNewInternalUser();
    ASSERT_TRUE(refused.AwaitOutcome());
    ASSERT_EQ(refused.Errors.size(), 1u);
    EXPECT_EQ(refused.Errors[0].ErrorMessage, "error_server_in_maintenance");
}

TEST(TransportTest, AGameStartedDuringMaintenanceTakesTheFirstRequestAfterIt) {
    TestLevelService service;
    service.SetConfig(2, service.Url());
    ClientHarness harness(service.Url());
    ASSERT_TRUE(harness.Configure());
    ASSERT_EQ(harness.Client.ServerStatus(), ServerStatusEnum::UnderMaintenance);
    harness.Player.Id = "5";
    harness.Client.GetRecentLevels(1);
    // NbOutcomes counts over the harness's whole life, so the waits in this test go 1, 2, 3, one
    // for each request.
    ASSERT_TRUE(harness.StepUntil([&] { return harness.NbOutcomes() == 1; }));
    ASSERT_EQ(harness.Errors.size(), 1u);
    EXPECT_EQ(harness.Errors[0].ErrorMessage, "error_server_in_maintenance");

    // The operator ends the maintenance: the very next request asks again and goes through.
    service.SetConfig(1, service.Url());
    harness.Client.GetRecentLevels(1);
    ASSERT_TRUE(harness.StepUntil([&] { return harness.NbOutcomes() == 2; }));
    ASSERT_EQ(harness.Values.size(), 1u) << harness.Errors.back().ErrorMessage;
    EXPECT_EQ(harness.Values[0].ReturnedValue, "[]");
    EXPECT_EQ(harness.Client.ServerStatus(), ServerStatusEnum::Available);

    // And back into maintenance: the service's 503 makes the client ask for the status again.
    service.SetConfig(2, service.Url());
    harness.Client.GetRecentLevels(1);
    ASSERT_TRUE(harness.StepUntil([&] { return harness.NbOutcomes() == 3; }));
    EXPECT_EQ(harness.Errors.back().ErrorMessage, "error_server_in_maintenance");
    // The error may be delivered before the status has been fetched again, so the status gets a
    // wait of its own.
    ASSERT_TRUE(harness.StepUntil(
        [&] { return harness.Client.ServerStatus() == ServerStatusEnum::UnderMaintenance; }));
}

TEST(TransportTest, ARefusedClientVersionIsPassedOnAsAValue) {
    TestLevelService service([](server::ServerSettings& s) { s.minClientVersion = 352; });
    ClientHarness harness(service.Url());
    ASSERT_TRUE(harness.Configure());
    harness.Player.Id = "5";
    harness.Client.GetRecentLevels(1);
    ASSERT_TRUE(harness.AwaitOutcome());
    // The refusal arrives as ordinary answer text, in Values and not in Errors, so whoever
    // receives the value has to tell it from a list of levels.
    ASSERT_EQ(harness.Values.size(), 1u);
    EXPECT_EQ(harness.Values[0].ServerMethod, ServerMethodEnum::GetRecentLevels);
    EXPECT_EQ(harness.Values[0].ReturnedValue, "WRONG_CLIENT_VERSION");
}

TEST(TransportTest, AListenerMayStartTheNextRequestFromAnOutcome) {
    TestLevelService service;
    ClientHarness harness(service.Url());
    ASSERT_TRUE(harness.Configure());
    auto chain = harness.Client.ServerReturnedValueEvent.Subscribe(
        [](NetworkManager& client, const ServerReturnedValueEventArgs& e) {
            // The listener also hears the answer to the search it starts; without this test of the
            // method, each answer would start another search.
            if (e.ServerMethod == ServerMethodEnum::CreateNewInternalUser)
                client.SearchLevels(1);
        });
    harness.Client.CreateNewInternalUser();
    ASSERT_TRUE(harness.StepUntil([&] { return harness.NbOutcomes() == 2; }));
    // Values[0] is the answer to CreateNewInternalUser, so the chained request comes second.
    // SearchLevels reports itself as SearchLevel.
    EXPECT_EQ(harness.Values[1].ServerMethod, ServerMethodEnum::SearchLevel);
    EXPECT_EQ(harness.Values[1].ReturnedValue, "[]");
}
