/*
 * Checks how ServerRequests shares one client between several owners, so that an outcome goes back
 * to the owner that asked for it. Each Owner starts list requests through Await and writes down
 * which of its callbacks ran, and with what text. The harness records the same events
 * independently, including those whose owner has gone or has dropped its requests.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "NetworkTestSupport.h"
#include "network/ServerRequests.h"

namespace {

// Records what reaches one owner.
struct Owner {
    explicit Owner(NetworkManager* client) : Requests(client) {}

    // The callbacks capture this, so an Owner must stay where it is while a request runs; page is
    // copied into the starter.
    void AwaitList(int page) {
        Requests.Await(
            ServerMethodEnum::GetRecentLevels,
            {[this](const std::string& value) { Outcomes.push_back("value " + value); },
             [this](const std::string& message) { Outcomes.push_back("error " + message); },
             [this] { Outcomes.push_back("time-out"); }},
            [page](NetworkManager& client) { client.GetRecentLevels(page); });
    }

    ServerRequests Requests;
    std::vector<std::string> Outcomes;
};

}  // namespace

TEST(ServerRequestsTest, EachOutcomeReachesTheOwnerOfItsRequestOnly) {
    TestLevelService service;
    ClientHarness harness(service.Url());
    ASSERT_TRUE(harness.Configure());
    harness.Player.Id = "5";
    Owner first(&harness.Client);
    Owner second(&harness.Client);
    // Held by pointer so that it can be destroyed in the middle of its request. A callback that
    // still ran afterwards would touch freed memory.
    auto gone = std::make_unique<Owner>(&harness.Client);
    gone->AwaitList(1);
    first.AwaitList(1);
    second.AwaitList(2);
    Owner dropped(&harness.Client);
    dropped.AwaitList(1);
    dropped.Requests.DropAll();
    gone.reset();
    // Four requests were started and all four are answered on the client, also those of gone and
    // dropped. Waiting for all of them proves that the missing outcomes were held back, not merely
    // late.
    ASSERT_TRUE(harness.StepUntil([&] { return harness.NbOutcomes() == 4; }));
    EXPECT_EQ(first.Outcomes, std::vector<std::string>{"value []"});
    EXPECT_EQ(second.Outcomes, std::vector<std::string>{"value []"});
    EXPECT_TRUE(dropped.Outcomes.empty());
    EXPECT_FALSE(first.Requests.IsAwaiting());

    // An outcome raised by hand ends the oldest running request of the method, as its answer.
    first.AwaitList(1);
    second.AwaitList(1);
    harness.Client.RaiseServerTimedOutEvent("GetRecentLevels");
    EXPECT_EQ(first.Outcomes.back(), "time-out");
    // Both owners had a request of this method running, and one time-out must use up only the
    // older.
    EXPECT_TRUE(second.Requests.IsAwaiting(ServerMethodEnum::GetRecentLevels));
}

TEST(ServerRequestsTest, AFailureBeforeTheSendReturnsIsHandedOverAtOnce) {
    // Never configured: the service counts as unavailable.
    ClientHarness harness("http://127.0.0.1:1/");
    harness.Player.Id = "5";
    Owner owner(&harness.Client);
    owner.AwaitList(1);
    // No frame has been run, so the error must have arrived inside Await itself, and the request
    // must not be left waiting.
    EXPECT_EQ(owner.Outcomes, std::vector<std::string>{"error error_server_generic"});
    EXPECT_FALSE(owner.Requests.IsAwaiting());

    // Without a client there is nothing to call the starter with, yet the owner still gets its one
    // error and needs no separate case.
    Owner offline(nullptr);
    offline.AwaitList(1);
    EXPECT_EQ(offline.Outcomes, std::vector<std::string>{"error error_server_generic"});
}
