// Several clients at once, and the indexes behind every list.
#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "server/LevelStoreFactory.h"
#include "server/ServiceTestFixture.h"
#include "server/SqliteLevelStore.h"

namespace server::test {
namespace {

using nlohmann::json;

class ConcurrencyTest : public ServiceTestFixture {};

// How many times a SQLite WAL has started over from its beginning: its header's checkpoint
// sequence number.
unsigned WalRestarts(const std::string& database) {
    std::ifstream wal(database + "-wal", std::ios::binary);
    unsigned char header[16] = {};
    wal.read(reinterpret_cast<char*>(header), sizeof header);
    return static_cast<unsigned>(header[12]) << 24 | header[13] << 16 | header[14] << 8 |
           header[15];
}

TEST_F(ConcurrencyTest, PagingWhileInsertingSkipsNoLevel) {
    const std::string creator = NewPlayer();
    std::set<int> before;
    for (int i = 0; i < 30; ++i) {
        before.insert(PostLevel(DistinctLevel(creator, i)));
    }
    std::atomic<bool> done{false};
    std::thread inserter([&] {
        for (int i = 30; i < 60; ++i) {
            PostLevel(DistinctLevel(creator, i));
        }
        done = true;
    });
    // New levels push older ones to later pages, never to earlier ones: a reader walking the
    // pages may see a level twice but cannot miss one.
    std::set<int> seen;
    for (int page = 1;; ++page) {
        const json list = List("level/recent/" + creator + "/1/" + std::to_string(page));
        ASSERT_LE(list.size(), 9u);
        if (list.empty()) {
            break;
        }
        for (const json& level : list) {
            seen.insert(level["N"].get<int>());
        }
    }
    inserter.join();
    for (int number : before) {
        EXPECT_TRUE(seen.contains(number)) << number;
    }
}

TEST_F(ConcurrencyTest, ConcurrentPublishingKeepsTheShortestSolution) {
    const std::vector<std::string> solutions = {"U2D2U2D2L0", "U1D1L0",     "U2D2L0", "R0R0",
                                                "L0",         "U1D1U1D1L0", "R0R0",   "U1D1L0"};
    std::vector<std::string> players;
    for (std::size_t i = 0; i < solutions.size(); ++i) {
        players.push_back(NewPlayer());
    }
    for (int round = 0; round < 5; ++round) {
        const std::string n = std::to_string(PostLevel(SmallLevel(NewPlayer(), "U1D1U1D1L0")));
        std::vector<std::string> answers(solutions.size());
        std::vector<std::thread> threads;
        for (std::size_t i = 0; i < solutions.size(); ++i) {
            threads.emplace_back([&, i] {
                answers[i] = CallPost("level/solution", {{"number", n},
                                                         {"userId", players[i]},
                                                         {"userName", "P" + std::to_string(i)},
                                                         {"solution", solutions[i]}})
                                 .body;
            });
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
        const json level = json::parse(Call("level/get/" + n).body);
        EXPECT_EQ(level["S"], "L0");
        EXPECT_EQ(level["SI"], players[4]);
        EXPECT_EQ(level["HI"], true);
        EXPECT_EQ(answers[4], "Better");
        // At most one player can be first with the creator's length.
        EXPECT_LE(std::count(answers.begin(), answers.end(), "First"), 1);
    }
}

TEST_F(ConcurrencyTest, ConcurrentRatingsAllCount) {
    const std::string n = std::to_string(PostLevel(SmallLevel(NewPlayer())));
    std::vector<std::string> raters;
    for (int i = 0; i < 16; ++i) {
        raters.push_back(NewPlayer());
    }
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < raters.size(); ++i) {
        threads.emplace_back([&, i] {
            // Each player twice at once: one rating stands per player.
            for (int k = 0; k < 2; ++k) {
                CallPost("level/rate", {{"number", n}, {"userId", raters[i]}, {"rating", "4"}});
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    const json level = json::parse(Call("level/get/" + n).body);
    EXPECT_EQ(level["RN"], 16);
    EXPECT_DOUBLE_EQ(level["RA"].get<double>(), 4.0);
}

TEST_F(ConcurrencyTest, SqliteWalStaysSmallUnderSteadyWritesAndReads) {
    if (database.IsPostgres()) {
        GTEST_SKIP() << "a SQLite matter";
    }
    ServerSettings small = TestSettings();
    small.walLimitMiB = 8;
    Restart(small);
    const std::string creator = NewPlayer();
    const std::string n = std::to_string(PostLevel(SmallLevel(creator)));
    std::atomic<bool> writing{true};
    std::vector<std::thread> readers;
    for (int i = 0; i < 3; ++i) {
        readers.emplace_back([&] {
            while (writing) {
                Call("level/recent/" + creator + "/1/1");
            }
        });
    }
    // Each rating and new level is a write of a few pages: far more than the WAL holds
    // between checkpoints. Downloads add their counts.
    std::vector<std::thread> writers;
    for (int i = 0; i < 3; ++i) {
        writers.emplace_back([&, i] {
            for (int k = 0; k < 2000; ++k) {
                Call("level/get/" + n);
                if (k % 4 == 0) {
                    PostLevel(DistinctLevel(creator, i * 500 + k / 4));
                }
            }
        });
    }
    for (std::thread& writer : writers) {
        writer.join();
    }
    writing = false;
    for (std::thread& reader : readers) {
        reader.join();
    }
    EXPECT_EQ(WaitForLevel(n, [](const json& l) { return l["DN"] == 6000; })["DN"], 6000);
    // Without checkpoints it would hold about 24 MiB by now and never start over; the bound is
    // 8 MiB (and some more while the last pass before the WAL starts over runs, on a busy disk
    // a while).
    EXPECT_GE(WalRestarts(database.SqlitePath().string()), 1u);
}

// Readers always hold a snapshot and the writer never pauses, so the checkpoints beside the
// writer can never copy the whole WAL on their own: the writer has it start over at its bound.
TEST_F(ConcurrencyTest, SqliteWalStartsOverAtItsBoundUnderConstantReads) {
    if (database.IsPostgres()) {
        GTEST_SKIP() << "a SQLite matter";
    }
    constexpr int kLimitFrames = 1500;
    const std::string path = database.SqlitePath().string();
    SqliteLevelStore writer(path, kLimitFrames);
    const NewLevel level{1, 3, 3, "01.......", ".01......", "U1D1L0", 3, "1", "C", "2026-01-01"};
    writer.CreatePlayer("1", "2026-01-01");
    std::atomic<bool> writing{true};
    std::vector<std::thread> readers;
    for (int i = 0; i < 3; ++i) {
        readers.emplace_back([&] {
            SqliteLevelStore reader(path);
            while (writing) {
                reader.RecentLevels(1, 0, 9);
                reader.FindLevel(1);
            }
        });
    }
    // A level and a download count a group: about six pages, some 23000 frames in 4000
    // groups, 15 times the bound. Each time the WAL reaches it, it grows on while a checkpoint
    // pass runs, which on a busy disk may take seconds: the writer goes on after the 4000th
    // group until the WAL starts over once more, so that a pass still running then cannot
    // leave the WAL at its full size when the check comes.
    int groups = 0;
    const auto write = [&] {
        writer.BeginGroup();
        writer.Savepoint();
        const int number = writer.InsertLevel(level);
        writer.ReleaseSavepoint();
        writer.AddDownloads({{1 + groups * 7919 % number, 1}});
        writer.CommitGroup();
        writer.AfterGroup();
        ++groups;
    };
    while (groups < 4000) {
        write();
    }
    const unsigned restartsAt4000 = WalRestarts(path);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (WalRestarts(path) == restartsAt4000 && std::chrono::steady_clock::now() < deadline) {
        write();
    }
    writing = false;
    for (std::thread& reader : readers) {
        reader.join();
    }
    EXPECT_EQ(writer.CountLevels(), groups);
    EXPECT_GT(WalRestarts(path), restartsAt4000) << "the WAL did not start over in a minute";
    const auto frames = std::filesystem::file_size(path + "-wal") / (4096 + 24);
    EXPECT_LT(frames, 20000u);
}

TEST_F(ConcurrencyTest, EveryListQueryIsServedFromAnIndex) {
    const auto store = OpenLevelStore(database.Url());
    const std::vector<std::string> plans = store->ExplainListQueries();
    ASSERT_EQ(plans.size(), 4u);
    const char* indexes[] = {"levels_recent", "levels_top", "levels_created"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NE(plans[i].find(indexes[i]), std::string::npos) << plans[i];
        // The index yields the rows in list order: no sort, whatever the table's size.
        EXPECT_EQ(plans[i].find("TEMP B-TREE"), std::string::npos) << plans[i];
        EXPECT_EQ(plans[i].find("Sort"), std::string::npos) << plans[i];
    }
    // The unlocked list looks each of its numbers up by primary key.
    EXPECT_TRUE(plans[3].find("USING INTEGER PRIMARY KEY") != std::string::npos ||
                plans[3].find("Index Cond: (number = ANY") != std::string::npos)
        << plans[3];
    for (const std::string& plan : plans) {
        EXPECT_EQ(plan.find("SCAN levels"), std::string::npos) << plan;
        EXPECT_EQ(plan.find("Seq Scan"), std::string::npos) << plan;
    }
}

TEST_F(ConcurrencyTest, ServicesStartTogetherAndShareOneDatabase) {
    // Two more services start at once on one fresh database: the schema is made exactly once.
    TestDatabase shared;
    ServerSettings sharedSettings = TestSettings();
    sharedSettings.databaseUrl = shared.Url();
    LevelService first(OpenLevelStore);
    LevelService second(OpenLevelStore);
    std::thread starting([&] { first.Start(sharedSettings); });
    second.Start(sharedSettings);
    starting.join();
    const HttpTestClient one(first.Port());
    const HttpTestClient two(second.Port());
    const auto call = [&](const HttpTestClient& via, const std::string& path) {
        return scrambler.Unscramble(via.Get("/" + path + Suffix()).body);
    };

    const std::string creator = call(one, "newUser");
    const HttpReply posted =
        two.Post("/level" + Suffix(), {{"json", SmallLevel(creator, "U1D1U1D1L0").dump()}});
    ASSERT_EQ(posted.status, 200u) << posted.body;
    const std::string n = scrambler.Unscramble(posted.body);
    EXPECT_EQ(json::parse(call(one, "level/get/" + n))["CI"], creator);

    // Players publish through both services at once; the shortest solution wins.
    std::vector<std::thread> threads;
    const std::vector<std::string> solutions = {"U1D1L0", "L0", "R0R0", "U2D2L0"};
    for (std::size_t i = 0; i < solutions.size(); ++i) {
        threads.emplace_back([&, i] {
            const HttpTestClient& via = i % 2 == 0 ? one : two;
            const std::string player = call(via, "newUser");
            via.Post(
                "/level/solution" + Suffix(),
                {{"number", n}, {"userId", player}, {"userName", "P"}, {"solution", solutions[i]}});
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(json::parse(call(two, "level/get/" + n))["S"], "L0");
    EXPECT_EQ(json::parse(call(one, "level/get/" + n))["N"], std::stoi(n));
    first.Stop();
    second.Stop();
    // Each service's counts reached the shared store by its stop.
    const auto store = OpenLevelStore(shared.Url());
    EXPECT_EQ(store->FindLevel(std::stoi(n))->downloads, 3);
}

TEST_F(ConcurrencyTest, StopFinishesTheRequestInFlight) {
    namespace net = boost::asio;
    net::io_context io;
    net::ip::tcp::socket socket(io);
    socket.connect({net::ip::make_address("127.0.0.1"), service.Port()});
    const std::string body = "number=1&userId=1&rating=3";
    const std::string head =
        "POST /level/rate" + Suffix() +
        " HTTP/1.1\r\nHost: x\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    net::write(socket, net::buffer(head + body.substr(0, 10)));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));

    std::thread stopping([&] { service.Stop(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    net::write(socket, net::buffer(body.substr(10)));
    std::string answer;
    boost::system::error_code error;
    char chunk[1024];
    while (!error) {
        answer.append(chunk, socket.read_some(net::buffer(chunk), error));
    }
    stopping.join();
    EXPECT_TRUE(answer.starts_with("HTTP/1.1 404")) << answer;
    EXPECT_NE(answer.find("Connection: close"), std::string::npos) << answer;
}

// Writes are answered from the writer's thread on the connections' loops: stopping while many
// are on their way must give each its answer (or close its connection) before the loops go.
TEST_F(ConcurrencyTest, StopWithWritesOnTheirWay) {
    const std::string creator = NewPlayer();
    const std::string n = std::to_string(PostLevel(SmallLevel(creator)));
    std::atomic<int> answered{0};
    std::vector<std::thread> writers;
    for (int i = 0; i < 8; ++i) {
        writers.emplace_back([&, port = service.Port()] {
            const HttpTestClient writer(port);
            try {
                for (;;) {
                    const HttpReply reply =
                        writer.Post("/level/rate" + Suffix(),
                                    {{"number", n}, {"userId", creator}, {"rating", "3"}});
                    // The creator's own level: refused, but only once the writer has seen it.
                    ASSERT_TRUE(reply.status == 403 || reply.status == 503) << reply.status;
                    ++answered;
                }
            } catch (const std::exception&) {
                // The service closed the connection as it stopped.
            }
        });
    }
    while (answered < 50) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    service.Stop();
    for (std::thread& writer : writers) {
        writer.join();
    }
}

TEST_F(ConcurrencyTest, StopClosesIdleConnectionsAtOnce) {
    namespace net = boost::asio;
    net::io_context io;
    std::vector<net::ip::tcp::socket> idle;
    for (int i = 0; i < 8; ++i) {
        idle.emplace_back(io).connect({net::ip::make_address("127.0.0.1"), service.Port()});
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const auto start = std::chrono::steady_clock::now();
    service.Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    EXPECT_FALSE(service.IsRunning());
}

}  // namespace
}  // namespace server::test
