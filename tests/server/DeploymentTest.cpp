// The service as operators deploy and upgrade it: the address it gives the games, schema
// upgrades of a large store, readiness while writes fail, backups, a database that comes up
// after the service.
#include <libpq-fe.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/streambuf.hpp>
#include <boost/asio/write.hpp>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "model/CommandLine.h"
#include "server/ServerProcess.h"
#include "server/ServiceTestFixture.h"
#include "support/TempFolder.h"

namespace server::test {
namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

// Another client of the database holding what writers need until it goes: SQLite's write lock,
// or one PostgreSQL table.
class HeldWriteLock {
public:
    HeldWriteLock(const TestDatabase& database, const std::string& table) {
        if (database.IsPostgres()) {
            _postgres = PQconnectdb(("postgresql://postgres@/" + database.PostgresName() +
                                     "?host=" + std::getenv("QUOXLE_TEST_POSTGRES_HOST"))
                                        .c_str());
            PQclear(PQexec(_postgres, "BEGIN"));
            PQclear(
                PQexec(_postgres, ("LOCK TABLE " + table + " IN ACCESS EXCLUSIVE MODE").c_str()));
        } else {
            sqlite3_open(database.SqlitePath().c_str(), &_sqlite);
            sqlite3_exec(_sqlite, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        }
    }
    ~HeldWriteLock() { Release(); }
    void Release() {
        if (_postgres != nullptr) {
            PQclear(PQexec(_postgres, "COMMIT"));
            PQfinish(_postgres);
            _postgres = nullptr;
        }
        if (_sqlite != nullptr) {
            sqlite3_exec(_sqlite, "COMMIT", nullptr, nullptr, nullptr);
            sqlite3_close(_sqlite);
            _sqlite = nullptr;
        }
    }

private:
    PGconn* _postgres = nullptr;
    sqlite3* _sqlite = nullptr;
};

// A small disk of its own for a store to fill: a tmpfs, which only root may mount.
class SmallDisk {
public:
    // user, group: the owner of its top folder (a PostgreSQL server's, for a tablespace).
    SmallDisk(std::filesystem::path at, std::size_t mebibytes, uid_t user, gid_t group)
        : _path(std::move(at)) {
        std::filesystem::create_directory(_path);
        const std::string options = "size=" + std::to_string(mebibytes) +
                                    "m,mode=0700,uid=" + std::to_string(user) +
                                    ",gid=" + std::to_string(group);
        _mounted = ::mount("tmpfs", _path.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                           options.c_str()) == 0;
    }
    // Detached at once; gone once the store has closed its files.
    ~SmallDisk() {
        if (_mounted) {
            ::umount2(_path.c_str(), MNT_DETACH);
        }
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Mounted() const { return _mounted; }
    const std::filesystem::path& Path() const { return _path; }
    // Takes every byte left.
    void Fill() const {
        const int file = ::open(Filler().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(file, 0);
        const std::string block(64 * 1024, 'f');
        while (::write(file, block.data(), block.size()) > 0) {
        }
        EXPECT_EQ(errno, ENOSPC);
        ::close(file);
    }
    void Free() const { std::filesystem::remove(Filler()); }

private:
    std::filesystem::path Filler() const { return _path / "filler"; }

    std::filesystem::path _path;
    bool _mounted = false;
};

class DeploymentTest : public ServiceTestFixture {
protected:
    ServerSettings Logged(ServerSettings s) {
        s.errorLog = [this](std::string_view line) {
            std::lock_guard lock(_linesMutex);
            _lines.emplace_back(line);
        };
        return s;
    }
    bool Logs(std::string_view text) {
        service.FlushLog();
        std::lock_guard lock(_linesMutex);
        return std::any_of(_lines.begin(), _lines.end(),
                           [&](const std::string& line) { return line.find(text) != line.npos; });
    }
    std::string ServedUrl() const {
        const HttpReply config = client->Get("/config");
        EXPECT_EQ(config.status, 200u) << config.body;
        return config.status == 200 ? json::parse(config.body)["ServerURL"].get<std::string>() : "";
    }
    // Polls the readiness probe until it answers status, for up to the given time.
    bool ReadyAnswers(unsigned status, std::chrono::milliseconds within) const {
        const auto end = Clock::now() + within;
        do {
            if (client->Get("/ready").status == status) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        } while (Clock::now() < end);
        return false;
    }
    // True when every answer of the readiness probe in that time has that status.
    bool ReadyStays(unsigned status, std::chrono::milliseconds during) const {
        const auto end = Clock::now() + during;
        do {
            const HttpReply ready = client->Get("/ready");
            if (ready.status != status) {
                ADD_FAILURE() << ready.status << " " << ready.body;
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        } while (Clock::now() < end);
        return true;
    }

    const quoxle_test::TempFolder folder;

private:
    std::mutex _linesMutex;
    std::vector<std::string> _lines;
};

TEST_F(DeploymentTest, GamesAreGivenOnlyAnAddressTheOperatorGaveOrTheOneListenedOn) {
    if (database.IsPostgres()) {
        GTEST_SKIP() << "a matter of the process, not of the store";
    }
    const auto writeConfig = [&](const std::string& text) {
        std::ofstream(folder.Path() / "config.json") << text;
        return (folder.Path() / "config.json").string();
    };
    const std::string listened = "http://127.0.0.1:" + std::to_string(service.Port()) + "/";
    EXPECT_EQ(ServedUrl(), listened);

    ServerSettings withFile = TestSettings();
    withFile.configFile = (folder.Path() / "missing.json").string();
    Restart(withFile);
    EXPECT_EQ(ServedUrl(), "http://127.0.0.1:" + std::to_string(service.Port()) + "/");
    withFile.configFile = writeConfig(R"({"ServerStatus": 1})");
    Restart(withFile);
    EXPECT_EQ(ServedUrl(), "http://127.0.0.1:" + std::to_string(service.Port()) + "/");
    // The final "/" is added, as the game adds it to its own --server-url.
    writeConfig(R"({"ServerURL": "https://levels.example.org/quoxle"})");
    service.ReloadConfig();
    EXPECT_EQ(ServedUrl(), "https://levels.example.org/quoxle/");
    for (const char* bad : {R"({"ServerURL": "https://levels.example.org/?x=/"})",
                            R"({"ServerURL": "https://levels.example.org/#/"})"}) {
        writeConfig(bad);
        service.ReloadConfig();
        EXPECT_EQ(ServedUrl(), "https://levels.example.org/quoxle/") << bad;
    }
    // Dropping it from the file goes back to the address listened on.
    writeConfig(R"({"ServerStatus": 1})");
    service.ReloadConfig();
    EXPECT_EQ(ServedUrl(), "http://127.0.0.1:" + std::to_string(service.Port()) + "/");

    // Behind a proxy on the same host, the address listened on means nothing to the games.
    const HttpReply proxied = client->Raw(
        "GET /config HTTP/1.1\r\nHost: levels.example.org\r\nX-Forwarded-For: 203.0.113.7\r\n"
        "Connection: close\r\n\r\n");
    EXPECT_EQ(proxied.status, 503u) << proxied.body;
    EXPECT_EQ(proxied.body.find("127.0.0.1"), std::string::npos) << proxied.body;

    // Games on other machines need an address the operator gives.
    service.Stop();
    const struct {
        const char* listen;
        std::vector<std::string> proxies;
        std::string configFile;
    } refused[] = {
        {"0.0.0.0", {}, ""},
        {"0.0.0.0", {}, (folder.Path() / "missing.json").string()},
        {"0.0.0.0", {}, writeConfig(R"({"ServerStatus": 1})")},
        {"::", {}, ""},
        {"127.0.0.1", {"127.0.0.1"}, ""},
    };
    for (const auto& c : refused) {
        ServerSettings s = TestSettings();
        s.databaseUrl = database.Url();
        s.listenAddress = c.listen;
        s.trustedProxies = c.proxies;
        s.configFile = c.configFile;
        try {
            service.Start(s);
            ADD_FAILURE() << c.listen << " " << c.configFile << ": started";
            service.Stop();
        } catch (const std::invalid_argument& error) {
            EXPECT_NE(std::string(error.what()).find("ServerURL"), std::string::npos)
                << error.what();
        }
    }
    ServerSettings given = TestSettings();
    given.trustedProxies = {"127.0.0.1"};
    given.configFile = writeConfig(R"({"ServerURL": "http://levels.example.org"})");
    Start(given);
    EXPECT_EQ(ServedUrl(), "http://levels.example.org/");
}

TEST_F(DeploymentTest, MetricsNameTheReleaseThatAnswers) {
    EXPECT_NE(client->Get("/metrics")
                  .body.find("\nquoxle_build_info{version=\"" +
                             std::string(CommandLine::Version()) + "\"} 1\n"),
              std::string::npos);
}

TEST_F(DeploymentTest, UpgradeOfALargeStoreIsNotBoundByTheRequestTimeout) {
    if (!database.IsPostgres()) {
        GTEST_SKIP() << "the migration that rewrites a table is PostgreSQL's";
    }
    service.Stop();
    // A store of the first release, with downloads still counted in 32 bits.
    database.RunSql(
        "ALTER TABLE levels ALTER COLUMN downloads TYPE INTEGER; "
        "DELETE FROM schema_migrations WHERE version >= 2; "
        "INSERT INTO players VALUES ('1', 'd'); "
        "INSERT INTO levels (world_id, nb_rows, nb_cols, goal_matrix, start_matrix, solution, "
        "solution_length, creator_id, creator_name, created_at, top_score) "
        "SELECT 1, 3, 3, '01.......', '.01......', 'R0R0', 2, '1', 'C', 'd', 2.5 "
        "FROM generate_series(1, 200000)");
    ServerSettings upgrade = Logged(TestSettings());
    // Far shorter than rewriting the table takes.
    upgrade.storeTimeout = std::chrono::milliseconds(50);
    ASSERT_NO_THROW(Start(upgrade));
    EXPECT_EQ(database.Query("SELECT data_type FROM information_schema.columns WHERE "
                             "table_name = 'levels' AND column_name = 'downloads'"),
              "bigint");
    EXPECT_TRUE(Logs("schema: version 2 (")) << "the step is named";
    EXPECT_TRUE(Logs(") applied in ")) << "and how long it took";
    EXPECT_EQ(Call("level/get/200000").status, 200u);
}

TEST_F(DeploymentTest, NodeWhoseWritesFailIsNotReady) {
    // The default time-outs: each failed group of writes ends right at the store time-out.
    const std::string player = NewPlayer();
    const std::string n = std::to_string(PostLevel(SmallLevel(player)));
    if (database.IsPostgres()) {
        ServerSettings quick = TestSettings();
        quick.storeTimeout = std::chrono::milliseconds(400);
        Restart(quick);
    }
    // On PostgreSQL the levels stay readable: only new players are shut out.
    HeldWriteLock lock(database, "players");
    EXPECT_EQ(Call("newUser").status, 503u);
    // Also once the failed group is over and no write is waiting.
    EXPECT_TRUE(ReadyStays(503, std::chrono::milliseconds(1500)));
    EXPECT_EQ(client->Get("/ready").body.find("ready"), std::string::npos);
    EXPECT_EQ(Call("level/get/" + n).status, 200u);
    lock.Release();
    // It is seen again without a write of a player to tell it.
    EXPECT_TRUE(ReadyAnswers(200, std::chrono::seconds(12)));
    EXPECT_EQ(Call("newUser").status, 200u);
}

TEST_F(DeploymentTest, NodeOnAFullDiskIsNotReadyAndRecoversOnceThereIsRoom) {
    // The SQLite files, or the PostgreSQL database's tablespace, on a disk of their own.
    struct stat server {};
    if (database.IsPostgres()) {
        ASSERT_EQ(::stat(std::getenv("QUOXLE_TEST_POSTGRES_HOST"), &server), 0);
        // The server's user passes through the folder to the disk.
        std::filesystem::permissions(folder.Path(), std::filesystem::perms::others_exec,
                                     std::filesystem::perm_options::add);
    } else {
        server.st_uid = ::getuid();
        server.st_gid = ::getgid();
    }
    // A new PostgreSQL database takes about 8 MB.
    const SmallDisk disk(folder.Path() / "disk", database.IsPostgres() ? 24 : 4, server.st_uid,
                         server.st_gid);
    if (!disk.Mounted()) {
        GTEST_SKIP() << "mounting a small disk needs root";
    }
    service.Stop();
    const std::string tablespace = "small_" + database.PostgresName();
    if (database.IsPostgres()) {
        database.RunAdminSql("CREATE TABLESPACE " + tablespace + " LOCATION '" +
                             disk.Path().string() + "'");
        database.RunAdminSql("ALTER DATABASE " + database.PostgresName() + " SET TABLESPACE " +
                             tablespace);
    } else {
        settings.databaseUrl = "sqlite:" + (disk.Path() / "levels.db").string();
    }
    service.Start(settings);
    client = std::make_unique<HttpTestClient>(service.Port());
    const std::string n = std::to_string(PostLevel(SmallLevel(NewPlayer())));
    disk.Fill();
    // Writes may go on for a while in room the store holds already (SQLite reuses its log,
    // PostgreSQL fills its pages).
    unsigned status = 200;
    for (int i = 0; i < 500 && status == 200; ++i) {
        status = Call("newUser").status;
    }
    ASSERT_EQ(status, 503u);
    EXPECT_TRUE(ReadyStays(503, std::chrono::milliseconds(1500)));
    EXPECT_EQ(client->Get("/ready").body.find("ready"), std::string::npos);
    EXPECT_EQ(Call("level/get/" + n).status, 200u);
    disk.Free();
    EXPECT_TRUE(ReadyAnswers(200, std::chrono::seconds(12)));
    EXPECT_EQ(Call("newUser").status, 200u);
    if (database.IsPostgres()) {
        service.Stop();
        database.RunAdminSql("ALTER DATABASE " + database.PostgresName() +
                             " SET TABLESPACE pg_default");
        database.RunAdminSql("DROP TABLESPACE " + tablespace);
    }
}

TEST_F(DeploymentTest, BackupOfAMissingDatabaseCreatesNothingAndACopyIsPrivate) {
    if (database.IsPostgres()) {
        GTEST_SKIP() << "PostgreSQL is backed up with its own tools";
    }
    PostLevel(SmallLevel(NewPlayer()));
    const std::filesystem::path mistyped = folder.Path() / "levles.db";
    const std::filesystem::path copy = folder.Path() / "copy.db";
    EXPECT_NE(
        ServerProcess::RunToEnd({"--db", "sqlite:" + mistyped.string(), "--backup", copy.string()}),
        0);
    EXPECT_FALSE(std::filesystem::exists(mistyped));
    EXPECT_FALSE(std::filesystem::exists(copy));

    ASSERT_EQ(ServerProcess::RunToEnd({"--db", database.Url(), "--backup", copy.string()}), 0);
    struct stat info {};
    ASSERT_EQ(stat(copy.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    sqlite3* db = nullptr;
    sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* count = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM levels", -1, &count, nullptr);
    ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(count, 0), 1);
    sqlite3_finalize(count);
    sqlite3_close(db);
}

TEST_F(DeploymentTest, ServiceWaitsABoundedTimeForTheDatabase) {
    if (!database.IsPostgres()) {
        GTEST_SKIP() << "an SQLite file is there or not";
    }
    const std::string name = database.PostgresName() + "_later";
    const std::string url =
        "postgresql://postgres@/" + name + "?host=" + std::getenv("QUOXLE_TEST_POSTGRES_HOST");
    const auto start = Clock::now();
    EXPECT_EQ(
        ServerProcess::RunToEnd({"--listen", "127.0.0.1:0", "--db", url, "--db-wait-seconds", "1"}),
        1);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(8));

    std::thread later([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        database.RunAdminSql("CREATE DATABASE " + name);
    });
    {
        ServerProcess server(url, ServerProcess::FreePort(), {"--db-wait-seconds", "30"});
        later.join();
        EXPECT_TRUE(server.IsAlive());
        EXPECT_EQ(HttpTestClient(server.Port()).Get("/ready").body, "ready");
    }
    database.RunAdminSql("DROP DATABASE IF EXISTS " + name + " WITH (FORCE)");
}

TEST_F(DeploymentTest, PlayersBehindOneAddressEachHaveTheirOwnWrites) {
    ServerSettings nat = TestSettings();
    nat.writesPerMinute = 2;
    nat.trustedProxies = {"127.0.0.1"};
    nat.serverUrl = "http://levels.example.org/";
    Restart(nat);
    const auto from = [&](const std::string& address, const std::string& request,
                          const std::string& body = "") {
        return client
            ->Raw(request + Suffix() + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n" +
                  "X-Forwarded-For: " + address +
                  "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                  std::to_string(body.size()) + "\r\n\r\n" + body)
            .status;
    };
    const std::string levels[] = {
        std::to_string(PostLevel(SmallLevel("900000000000000001"))),
        std::to_string(PostLevel(DistinctLevel("900000000000000001", 300)))};
    // Twelve players behind one address (a NAT): each writes as often as one alone would.
    for (int p = 0; p < 12; ++p) {
        const auto rate = [&](const std::string& n) {
            return from(
                "203.0.113.9", "POST /level/rate",
                "number=" + n + "&userId=9000000000000001" + std::to_string(10 + p) + "&rating=3");
        };
        EXPECT_EQ(rate(levels[0]), 200u) << p;
        EXPECT_EQ(rate(levels[1]), 200u) << p;
        if (p == 0) {
            EXPECT_EQ(rate(levels[0]), 429u);
        }
    }
    // New players: an address (an IPv6 one by its /64 network) makes them at the rate of one.
    EXPECT_EQ(from("2001:db8:1:2::5", "GET /newUser"), 200u);
    EXPECT_EQ(from("2001:db8:1:2::6", "GET /newUser"), 200u);
    EXPECT_EQ(from("2001:db8:1:2:ffff::7", "GET /newUser"), 429u);
    EXPECT_EQ(from("2001:db8:1:3::5", "GET /newUser"), 200u);
}

TEST_F(DeploymentTest, NamesAreCheckedAloneAndLoggedPathsAreTheOnesSent) {
    ServerSettings logged = Logged(TestSettings());
    logged.logRequests = true;
    logged.accessLog = logged.errorLog;
    Restart(logged);
    const std::string player = NewPlayer();
    const std::string n = std::to_string(PostLevel(SmallLevel(player)));
    const auto publish = [&](const std::string& name) {
        return CallPost(
            "level/solution",
            {{"number", n}, {"userId", NewPlayer()}, {"userName", name}, {"solution", "L0"}});
    };
    // A name that cannot be shown is refused as a name, not as a form.
    for (const char* bad : {"A\x7F"
                            "B",
                            "\xE2\x80\xAE"
                            "dlrow",
                            "A\xE2\x80\x8B"
                            "B",
                            "\xEF\xBB\xBF"
                            "Bom",
                            "A\xE2\x81\xA6"
                            "B"}) {
        const HttpReply refused = publish(bad);
        EXPECT_EQ(refused.status, 400u) << bad;
        EXPECT_NE(refused.body.find("userName"), std::string::npos) << bad << ": " << refused.body;
    }
    EXPECT_EQ(publish("Ana \xC3\xA9\xE6\x97\xA5").body, "Better");
    // A level posted as indented JSON is as good as one on one line.
    EXPECT_EQ(CallPost("level", {{"json", SmallLevel(player, "U1D1L0").dump(2)}}).status, 200u);

    client->Get("/level/get/%41%2F" + Suffix());
    EXPECT_TRUE(Logs(" GET /level/get/%41%2F ")) << "a path is logged as it came";
    const std::string metrics = client->Get("/metrics").body;
    EXPECT_NE(metrics.find("quoxle_request_duration_seconds_bucket{method=\"Ping\",le=\"0.0001\"}"),
              std::string::npos)
        << "most answers take tens of microseconds";
}

TEST_F(DeploymentTest, IdleConnectionsOfAnAddressGiveWayToNewOnes) {
    namespace net = boost::asio;
    ServerSettings capped = TestSettings();
    capped.maxConnectionsPerAddress = 4;
    Restart(capped);
    net::io_context io;
    const auto open = [&](const std::string& bytes) {
        net::ip::tcp::socket socket(io);
        socket.connect({net::ip::make_address("127.0.0.1"), service.Port()});
        net::write(socket, net::buffer(bytes));
        return socket;
    };
    // Four players behind one address, each with a kept-alive connection between requests.
    std::vector<net::ip::tcp::socket> idle;
    for (int i = 0; i < 4; ++i) {
        idle.push_back(open("GET /ping" + Suffix() + " HTTP/1.1\r\nHost: x\r\n\r\n"));
        net::streambuf answer;
        net::read_until(idle.back(), answer, "\r\n\r\n");
    }
    const auto fifth = [&] {
        return client
            ->Raw("GET /ping" + Suffix() + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")
            .status;
    };
    EXPECT_EQ(fifth(), 200u) << "a fifth player is served";
    // Connections in the middle of a request are not given up for another: the idle ones go
    // first, then the fifth is refused.
    std::vector<net::ip::tcp::socket> busy;
    for (int i = 0; i < 5; ++i) {
        busy.push_back(open("GET /ping" + Suffix() + " HTTP/1.1\r\nHost: x\r\n"));
        // Until the service has its first bytes, a connection is idle too.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    EXPECT_EQ(fifth(), 0u);
}

}  // namespace
}  // namespace server::test
