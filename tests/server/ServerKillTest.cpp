// The real quoxle-server killed with SIGKILL under load, again and again: every write it
// acknowledged is there after each restart.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>

#include "server/HttpTestClient.h"
#include "server/Scrambler.h"
#include "server/ServerProcess.h"
#include "server/ServerSettings.h"
#include "server/TestDatabase.h"

namespace server::test {
namespace {

using nlohmann::json;

// This test uses HttpTestClient without the service fixture, so it adds the query string to its
// requests itself.
const std::string kSuffix = "?t=1&p=QXDESKTOP1&v=351";

// Filled by all writer threads under the mutex. The test reads the lists without locking, but only
// after joining the writers, so nothing is changing them by then.
struct Acknowledged {
    std::mutex mutex;
    std::vector<std::string> players;
    std::vector<int> levels;
    // Level number and the player who rated it.
    std::vector<std::pair<int, std::string>> ratings;
};

json Level(const std::string& creator) {
    return {{"WI", 1},           {"NR", 3},     {"NC", 3},       {"GM", "01......."},
            {"SM", ".01......"}, {"S", "R0R0"}, {"CI", creator}, {"CN", "Creator"}};
}

// Writes until the server goes away, recording what it acknowledged. Nothing is sent once the
// kill is on its way: the freed port may already be another test's server's, whose answers tell
// nothing of this database. Requests under way when the kill lands are the point of the test.
void Load(unsigned short port, Acknowledged& acknowledged, int seedLevel, std::atomic<bool>& stop) {
    const Scrambler scrambler(ServerSettings{}.scrambleOffset, ServerSettings{}.scramblePeriod);
    const HttpTestClient client(port);
    try {
        while (!stop) {
            const HttpReply user = client.Get("/newUser" + kSuffix);
            if (user.status != 200) {
                continue;
            }
            const std::string player = scrambler.Unscramble(user.body);
            {
                std::lock_guard lock(acknowledged.mutex);
                acknowledged.players.push_back(player);
            }
            if (stop) {
                break;
            }
            const HttpReply posted =
                client.Post("/level" + kSuffix, {{"json", Level(player).dump()}});
            if (posted.status == 200) {
                std::lock_guard lock(acknowledged.mutex);
                acknowledged.levels.push_back(std::stoi(scrambler.Unscramble(posted.body)));
            }
            if (stop) {
                break;
            }
            const HttpReply rated = client.Post(
                "/level/rate" + kSuffix,
                {{"number", std::to_string(seedLevel)}, {"userId", player}, {"rating", "4.00"}});
            if (rated.status == 200) {
                std::lock_guard lock(acknowledged.mutex);
                acknowledged.ratings.emplace_back(seedLevel, player);
            }
        }
    } catch (const std::exception&) {
        // The server was killed mid-request: that write was never acknowledged.
    }
}

TEST(ServerKillTest, AcknowledgedWritesSurviveSigkill) {
    TestDatabase database;
    const Scrambler scrambler(ServerSettings{}.scrambleOffset, ServerSettings{}.scramblePeriod);
    Acknowledged acknowledged;
    std::string seedPlayer;
    int seedLevel = 0;
    std::mt19937 random(42);

    for (int round = 0; round < 4; ++round) {
        ServerProcess server(database.Url(), ServerProcess::FreePort(), {"--no-access-log"});
        const HttpTestClient client(server.Port());
        if (round == 0) {
            seedPlayer = scrambler.Unscramble(client.Get("/newUser" + kSuffix).body);
            seedLevel = std::stoi(scrambler.Unscramble(
                client.Post("/level" + kSuffix, {{"json", Level(seedPlayer).dump()}}).body));
        }
        std::atomic<bool> stop{false};
        std::vector<std::thread> writers;
        for (int i = 0; i < 6; ++i) {
            writers.emplace_back(Load, server.Port(), std::ref(acknowledged), seedLevel,
                                 std::ref(stop));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(150 + random() % 350));
        stop = true;
        server.Kill();
        for (std::thread& writer : writers) {
            writer.join();
        }
    }

    ServerProcess server(database.Url(), ServerProcess::FreePort(), {"--no-access-log"});
    const HttpTestClient client(server.Port());
    ASSERT_GT(acknowledged.levels.size(), 4u);
    ASSERT_GT(acknowledged.ratings.size(), 4u);
    for (const std::string& player : acknowledged.players) {
        EXPECT_EQ(client.Get("/level/user/" + player + "/1/1" + kSuffix).status, 200u) << player;
    }
    for (const int number : acknowledged.levels) {
        const json found = json::parse(scrambler.Unscramble(
            client.Get("/level/search/" + std::to_string(number) + kSuffix).body));
        EXPECT_EQ(found.size(), 1u) << number;
    }
    for (const auto& [number, player] : acknowledged.ratings) {
        // A stored rating refuses a second one from the same player.
        EXPECT_EQ(
            client
                .Post("/level/rate" + kSuffix,
                      {{"number", std::to_string(number)}, {"userId", player}, {"rating", "1"}})
                .status,
            409u);
    }
    const json seed = json::parse(scrambler.Unscramble(
        client.Get("/level/search/" + std::to_string(seedLevel) + kSuffix).body));
    EXPECT_GE(seed[0]["RN"].get<std::size_t>(), acknowledged.ratings.size());
    server.Kill();
}

// A server whose port another server took in the meantime is not taken for started: the other
// one's answers would come from the other one's database.
TEST(ServerKillTest, AServerOnAnotherServersPortIsNotTakenForStarted) {
    TestDatabase first;
    TestDatabase second;
    ServerProcess holder(first.Url(), ServerProcess::FreePort(), {"--no-access-log"});
    EXPECT_NONFATAL_FAILURE(ServerProcess(second.Url(), holder.Port(), {"--no-access-log"}),
                            "another process holds that port");
    EXPECT_TRUE(holder.IsAlive());
}

}  // namespace
}  // namespace server::test
