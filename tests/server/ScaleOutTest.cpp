// Three service processes on one PostgreSQL database behind nginx as the load balancer, all on
// loopback: the game's requests pass through any of them, and a process killed under a posting
// load costs the load balancer's clients no more than the requests that were on it.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "server/ServerProcess.h"
#include "server/ServiceTestFixture.h"
#include "support/TempFolder.h"

namespace server::test {
namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

constexpr const char* kNginx = "/usr/sbin/nginx";

// nginx in front of the given ports, in a folder of its own; stopped with the object.
class LoadBalancer {
public:
    explicit LoadBalancer(const std::vector<unsigned short>& backends)
        : _port(ServerProcess::FreePort()) {
        const std::string folder = _folder.Path().string();
        std::ofstream conf(_folder.Path() / "nginx.conf");
        conf << "worker_processes 2;\npid " << folder << "/nginx.pid;\nerror_log " << folder
             << "/error.log;\ndaemon off;\nevents { worker_connections 1024; }\nhttp {\n"
             << "  access_log off;\n  client_body_temp_path " << folder << ";\n  proxy_temp_path "
             << folder << ";\n  fastcgi_temp_path " << folder << ";\n  uwsgi_temp_path " << folder
             << ";\n  scgi_temp_path " << folder << ";\n  upstream levels {\n";
        for (const unsigned short port : backends) {
            // A process that refused a connection is left out for a while.
            conf << "    server 127.0.0.1:" << port << " max_fails=1 fail_timeout=30s;\n";
        }
        // No kept-alive connections to the processes: a request on one the process closed by
        // dying would fail though it never reached it.
        conf << "  }\n  server {\n    listen 127.0.0.1:" << _port << ";\n"
             << "    location / {\n      proxy_pass http://levels;\n"
             << "      proxy_set_header X-Forwarded-For $remote_addr;\n"
             << "      proxy_next_upstream error timeout;\n    }\n  }\n}\n";
        conf.close();
        _pid = fork();
        if (_pid == 0) {
            const std::string conf = folder + "/nginx.conf";
            const std::string log = folder + "/error.log";
            execl(kNginx, kNginx, "-q", "-p", folder.c_str(), "-e", log.c_str(), "-c", conf.c_str(),
                  nullptr);
            _exit(127);
        }
        for (int i = 0; i < 200; ++i) {
            try {
                if (HttpTestClient(_port).Get("/ping").status != 0) {
                    return;
                }
            } catch (const std::exception&) {
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        ADD_FAILURE() << "nginx did not start";
    }
    ~LoadBalancer() {
        kill(_pid, SIGTERM);
        waitpid(_pid, nullptr, 0);
    }
    LoadBalancer(const LoadBalancer&) = delete;
    LoadBalancer& operator=(const LoadBalancer&) = delete;
    unsigned short Port() const { return _port; }

private:
    quoxle_test::TempFolder _folder;
    unsigned short _port;
    pid_t _pid = -1;
};

class ScaleOutTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        if (!database.IsPostgres()) {
            GTEST_SKIP() << "processes share a PostgreSQL database";
        }
        ASSERT_TRUE(std::filesystem::exists(kNginx))
            << "nginx is missing (scripts/install-deps installs it)";
        ServiceTestFixture::SetUp();
        service.Stop();
        for (int i = 0; i < 3; ++i) {
            const unsigned short port = ServerProcess::FreePort();
            nodes.push_back(std::make_unique<ServerProcess>(
                database.Url(), port,
                std::vector<std::string>{"--trusted-proxy", "127.0.0.1", "--server-url",
                                         "http://levels.example.org/", "--no-access-log",
                                         "--store-threads", "2"}));
        }
        std::vector<unsigned short> ports;
        for (const auto& node : nodes) {
            ports.push_back(node->Port());
        }
        balancer = std::make_unique<LoadBalancer>(ports);
        client = std::make_unique<HttpTestClient>(balancer->Port());
    }
    void TearDown() override {
        balancer.reset();
        nodes.clear();
    }

    std::vector<std::unique_ptr<ServerProcess>> nodes;
    std::unique_ptr<LoadBalancer> balancer;
};

TEST_F(ScaleOutTest, GamesJourneyPassesThroughAnyProcess) {
    // Round robin: consecutive requests go to each process in turn.
    const std::string creator = NewPlayer();
    const std::string player = NewPlayer();
    std::vector<int> numbers;
    for (int i = 0; i < 6; ++i) {
        numbers.push_back(PostLevel(DistinctLevel(creator, 100 + i)));
    }
    const std::string n = std::to_string(PostLevel(SmallLevel(creator, "R0R0")));
    for (int page = 0; page < 3; ++page) {
        EXPECT_EQ(List("level/recent/" + player + "/1/1").at(0)["N"], std::stoi(n));
        EXPECT_EQ(List("level/user/" + creator + "/1/1").size(), 7u);
        EXPECT_EQ(List("level/top/" + player + "/1/1").size(), 7u);
        EXPECT_EQ(List("level/my/[" + n + "," + std::to_string(numbers[2]) + "]/1/1").size(), 2u);
        EXPECT_EQ(json::parse(Call("level/get/" + n).body)["S"], "R0R0");
    }
    EXPECT_EQ(CallPost("level/solution",
                       {{"number", n}, {"userId", player}, {"userName", "P"}, {"solution", "L0"}})
                  .body,
              "Better");
    EXPECT_EQ(CallPost("level/rate", {{"number", n}, {"userId", player}, {"rating", "4"}}).status,
              200u);
    // Every process shows both, read from the shared database.
    for (const auto& node : nodes) {
        const HttpTestClient direct(node->Port());
        const HttpReply found = direct.Get("/level/search/" + n + Suffix());
        ASSERT_EQ(found.status, 200u);
        const json level = json::parse(scrambler.Unscramble(found.body)).at(0);
        EXPECT_EQ(level["S"], "L0");
        EXPECT_EQ(level["SI"], player);
        EXPECT_EQ(level["RN"], 1);
    }
    EXPECT_EQ(CallPost("level/solution",
                       {{"number", n}, {"userId", creator}, {"userName", "C"}, {"solution", "L0"}})
                  .body,
              "NotBetter");
    EXPECT_EQ(json::parse(client->Get("/config").body)["ServerURL"], "http://levels.example.org/");
}

TEST_F(ScaleOutTest, ProcessKilledUnderPostingLoadLosesNoAcknowledgedWrite) {
    const std::string creator = NewPlayer();
    constexpr int kClients = 8;
    std::atomic<bool> posting{true};
    std::atomic<int> next{0};
    std::mutex ackedMutex;
    std::set<int> acked;
    // Failed answers as "status body". 502 is the balancer's for a request that was on the
    // killed process; a surviving process's 503 (its store busy under load) is no cost of the kill.
    std::vector<std::string> failures;
    std::size_t onTheKilledProcess = 0;
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c) {
        clients.emplace_back([&] {
            while (posting) {
                const int index = next++;
                const HttpReply reply =
                    CallPost("level", {{"json", DistinctLevel(creator, index).dump()}});
                std::lock_guard lock(ackedMutex);
                if (reply.status == 200) {
                    acked.insert(std::stoi(reply.body));
                } else {
                    onTheKilledProcess += reply.status == 502;
                    EXPECT_TRUE(reply.status == 502 || reply.status == 503) << reply.status;
                    failures.push_back(std::to_string(reply.status) + " " + reply.body);
                }
            }
        });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    nodes[1]->Kill();
    const int postedAtKill = next;
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    posting = false;
    for (std::thread& thread : clients) {
        thread.join();
    }
    // Posting went on through the other two.
    EXPECT_GT(next - postedAtKill, 3 * kClients);
    // Each client had one request at most on the killed process.
    EXPECT_LE(onTheKilledProcess, static_cast<std::size_t>(kClients))
        << ::testing::PrintToString(failures);
    EXPECT_GT(acked.size(), 50u);
    std::string list;
    for (const int number : acked) {
        list += (list.empty() ? "" : ",") + std::to_string(number);
    }
    EXPECT_EQ(database.Query("SELECT count(*) FROM levels WHERE number IN (" + list + ")"),
              std::to_string(acked.size()));
}

TEST_F(ScaleOutTest, ProcessesWritingTheSameLevelsAtOnceDoNotLockEachOtherOut) {
    // Each group of writes changes levels in its own order: two at once in two processes
    // would wait for each other.
    const std::string creator = NewPlayer();
    std::vector<std::string> levels;
    for (int i = 0; i < 12; ++i) {
        levels.push_back(std::to_string(PostLevel(DistinctLevel(creator, 200 + i))));
    }
    std::vector<std::string> players;
    for (int i = 0; i < 36; ++i) {
        players.push_back(NewPlayer());
    }
    constexpr int kClients = 12;
    std::atomic<int> refused{0};
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c) {
        clients.emplace_back([&, c] {
            const HttpTestClient direct(nodes[c % nodes.size()]->Port());
            for (std::size_t p = c; p < players.size(); p += kClients) {
                for (std::size_t l = 0; l < levels.size(); ++l) {
                    // Every other client walks the levels the other way round.
                    const std::string& level = levels[c % 2 == 0 ? l : levels.size() - 1 - l];
                    const HttpReply rated =
                        direct.Post("/level/rate" + Suffix(),
                                    {{"number", level}, {"userId", players[p]}, {"rating", "3"}});
                    refused += rated.status != 200;
                }
            }
        });
    }
    for (std::thread& thread : clients) {
        thread.join();
    }
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(database.Query("SELECT count(*) FROM ratings"),
              std::to_string(players.size() * levels.size()));
}

}  // namespace
}  // namespace server::test
