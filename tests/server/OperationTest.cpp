// The service as operators run it and attackers meet it: a log nobody reads, a store that is
// locked, read-only or restarted, floods of connections, proxies, backups under load.
#include <fcntl.h>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>

#include "server/AnswerCache.h"
#include "server/ServerProcess.h"
#include "server/ServiceTestFixture.h"
#include "server/SqliteLevelStore.h"
#include "support/TempFolder.h"

namespace server::test {
namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;
namespace net = boost::asio;

// Puts the service through faults, load and hostile input, then checks what its clients, its log
// and its database show. Some tests restart the fixture's in-process service with changed settings
// and talk to it through the fixture's client; the others stop it and run a separate server
// process on the same database, where memory, exit codes or a log pipe matter. Log checks read the
// lines a sink collects under a mutex, flushed first. The later tests compare cached list pages
// with uncached reads after writes. The constant below is the query string for requests sent to a
// separate server process.
const std::string kSuffix = "?t=1&p=QXDESKTOP1&v=351";

// Measured on the steady clock, so a wall clock set during a test cannot distort a bound.
// Fractions of a millisecond are cut off.
std::chrono::milliseconds Since(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
}

// Another client of the database holding the lock writers need, until released.
class HeldLock {
public:
    // The lock lives as long as the transaction opened here, on a connection of its own, so the
    // service sees it as it would see another program using the same database.
    explicit HeldLock(const TestDatabase& database) {
        if (database.IsPostgres()) {
            // The host variable must be set when the tests run on PostgreSQL: its value is
            // appended to a std::string, which cannot take a null pointer.
            _postgres = PQconnectdb(
                ("postgresql://postgres@/" + database.PostgresName() + "?host=" +
                 std::getenv("QUOXLE_TEST_POSTGRES_HOST"))
                    .c_str());
            PQclear(PQexec(_postgres, "BEGIN"));
            // ACCESS EXCLUSIVE conflicts with every other table lock, even the one a plain SELECT
            // takes. This is why the PostgreSQL branch of the lock test expects reads to be
            // refused as well. LOCK TABLE works only inside a transaction, hence the BEGIN before
            // it.
            PQclear(PQexec(_postgres, "LOCK TABLE levels IN ACCESS EXCLUSIVE MODE"));
        } else {
            sqlite3_open(database.SqlitePath().c_str(), &_sqlite);
            // IMMEDIATE takes SQLite's write lock at once; a plain BEGIN would wait for the first
            // statement and hold nothing yet.
            sqlite3_exec(_sqlite, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        }
    }
    ~HeldLock() { Release(); }
    // Ends the transaction, which gives up the lock; nothing was written in it. The pointers are
    // set to null, so the destructor finds nothing left to do after an explicit release in the
    // middle of a test.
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

class OperationTest : public ServiceTestFixture {
protected:
    // A store timeout of 400 ms lets a test wait for a refusal and still assert tight bounds on
    // the time it took.
    ServerSettings Quick() const {
        ServerSettings quick = TestSettings();
        quick.storeTimeout = std::chrono::milliseconds(400);
        return quick;
    }
    // Access and error lines together, in the order they arrived. Hold linesMutex to touch it: the
    // sink appends while a test may be reading.
    std::vector<std::string> lines;
    std::mutex linesMutex;
    // Takes the settings by value and returns the changed copy, so it can wrap Quick() or
    // TestSettings() directly. The sink captures this fixture, so it must not be called once the
    // fixture is gone.
    ServerSettings Logged(ServerSettings settings) {
        settings.logRequests = true;
        settings.accessLog = settings.errorLog = [this](std::string_view line) {
            std::lock_guard lock(linesMutex);
            lines.emplace_back(line);
        };
        return settings;
    }
    bool Logs(std::string_view text) {
        // Flushed before the mutex is taken: the sink needs the same mutex, so a flush that waits
        // for it could not finish with the mutex held here.
        service.FlushLog();
        std::lock_guard lock(linesMutex);
        // A substring of any line is enough. Lines from before a restart are still there, so a
        // text that an earlier service logged matches too.
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.find(text) != line.npos; });
    }
};

// Two rounds on a log pipe: in the first the test closes its read end, in the second it keeps the
// end open and never reads. A write to a pipe without readers raises SIGPIPE, which by default
// ends the process; a write to a full pipe blocks. Requests must go on being answered either way.
TEST_F(OperationTest, LogReaderThatGoesAwayOrNeverReadsCannotStopTheService) {
    if (database.IsPostgres()) {
        GTEST_SKIP() << "a matter of the process, not of the store";
    }
    service.Stop();
    for (const bool readerGone : {true, false}) {
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        // The smallest pipe: without the log's own queue a worker would block after a few lines.
        fcntl(pipeFds[1], F_SETPIPE_SZ, 4096);
        ServerProcess server(database.Url(), ServerProcess::FreePort(), {}, pipeFds[1]);
        // The server has its own copy of the write end by now; the test's copy is no longer
        // needed.
        close(pipeFds[1]);
        if (readerGone) {
            close(pipeFds[0]);
        }
        const HttpTestClient via(server.Port());
        const auto start = Clock::now();
        for (int i = 0; i < 600; ++i) {
            ASSERT_EQ(via.Get("/ping" + kSuffix).status, 200u) << i;
        }
        // 600 requests in 30 seconds allow 50 ms each on average, far more than a ping needs but
        // too little if requests had to wait on the log.
        EXPECT_LT(Since(start), std::chrono::seconds(30));
        EXPECT_TRUE(server.IsAlive());
        // A clean exit is required too, with log lines that nobody will take still pending.
        EXPECT_EQ(server.Terminate(), 0);
        if (!readerGone) {
            // Kept open until the server has ended, so the pipe has a silent reader for the whole
            // round. The other round has closed this descriptor already and must not close it
            // twice.
            close(pipeFds[0]);
        }
    }
}

TEST_F(OperationTest, HeldWriteLockLeavesPingFastAndBoundsEveryRequest) {
    Restart(Quick());
    // The player, the level and the second player are made before the lock is taken, since making
    // them writes to the store.
    const std::string player = NewPlayer();
    const std::string n = std::to_string(PostLevel(SmallLevel(player)));
    const std::string other = NewPlayer();
    HeldLock lock(database);

    auto start = Clock::now();
    EXPECT_EQ(Call("ping").body, "pong");
    EXPECT_EQ(client->Get("/metrics").status, 200u);
    // The bound for both answers lies below the 400 ms store timeout, so neither can have sat out
    // a full wait for the lock.
    EXPECT_LT(Since(start), std::chrono::milliseconds(300));
    // A write waits no longer than its bound, then says so.
    start = Clock::now();
    const HttpReply rated =
        CallPost("level/rate", {{"number", n}, {"userId", other}, {"rating", "4"}});
    EXPECT_EQ(rated.status, 503u);
    EXPECT_NE(rated.body.find("busy"), std::string::npos);
    // The store gives up after 400 ms; the rest of the 1500 ms is room for the request itself and
    // a slow machine.
    EXPECT_LT(Since(start), std::chrono::milliseconds(1500));
    if (database.IsPostgres()) {
        // The lock shuts reads out too: bounded as well, and the readiness probe tells.
        start = Clock::now();
        EXPECT_EQ(Call("level/get/" + n).status, 503u);
        EXPECT_EQ(client->Get("/ready").status, 503u);
        EXPECT_LT(Since(start), std::chrono::milliseconds(2500));
    } else {
        // Serving a level is a read: a held write lock does not stop it.
        EXPECT_EQ(json::parse(Call("level/get/" + n).body)["N"], std::stoi(n));
    }
    lock.Release();
    // The writer takes the lock up again within its own retry steps.
    std::string ready;
    // At least two seconds of tries, 40 times 50 ms, ending as soon as the probe says ready.
    for (int i = 0; i < 40 && ready != "ready"; ++i) {
        ready = client->Get("/ready").body;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(ready, "ready");
    // The same player sends the rating that got 503 above. A second rating by one player is
    // answered 409, so the 200 here also shows that the refused write left nothing behind.
    EXPECT_EQ(CallPost("level/rate", {{"number", n}, {"userId", other}, {"rating", "4"}}).status,
              200u);
    EXPECT_EQ(Call("level/get/" + n).status, 200u);
}

TEST_F(OperationTest, ReadOnlyStoreStillServesLevels) {
    const std::string player = NewPlayer();
    // Stored while the database can still be written; the read-only service could not take it.
    const std::string n = std::to_string(PostLevel(SmallLevel(player)));
    service.Stop();
    ServerSettings readOnly = Logged(Quick());
    if (database.IsPostgres()) {
        // PostgreSQL applies this default to sessions opened after the change, so it is set
        // between the stop and the start of the service.
        database.RunAdminSql("ALTER DATABASE " + database.PostgresName() +
                             " SET default_transaction_read_only = on");
        Start(readOnly);
    } else {
        // Start() points the service at the fixture's database; a read-only one is given here.
        readOnly.databaseUrl = "sqlite:file:" + database.SqlitePath().string() + "?mode=ro";
        // This bypasses the fixture's Start(), so the client has to be rebuilt for the new port on
        // the next line.
        service.Start(readOnly);
        client = std::make_unique<HttpTestClient>(service.Port());
    }
    EXPECT_TRUE(Logs("read-only"));
    // A download normally adds to a stored count. Here that write cannot succeed, and the level
    // must be served all the same, repeatedly.
    for (int i = 0; i < 3; ++i) {
        const HttpReply download = Call("level/get/" + n);
        ASSERT_EQ(download.status, 200u) << download.body;
        EXPECT_EQ(json::parse(download.body)["S"], "R0R0");
    }
    EXPECT_EQ(List("level/recent/" + player + "/1/1").size(), 1u);
    // A new user has to be recorded, so this is refused while the reads above go on.
    EXPECT_EQ(Call("newUser").status, 503u);
    EXPECT_EQ(client->Get("/ready").body, "ready, read-only");
    service.Stop();
    if (database.IsPostgres()) {
        // The setting belongs to the database, not to the service's sessions, so it would outlast
        // this test's service if it were not turned back.
        database.RunAdminSql("ALTER DATABASE " + database.PostgresName() +
                             " SET default_transaction_read_only = off");
    }
}

TEST_F(OperationTest, ConnectionFloodKeepsMemoryBoundedAndOthersServed) {
    if (database.IsPostgres()) {
        GTEST_SKIP() << "a matter of the process, not of the store";
    }
    service.Stop();
    // At most 32 connections for one address, against the 600 opened from it below.
    ServerProcess server(database.Url(), ServerProcess::FreePort(),
                         {"--no-access-log", "--max-connections-per-address", "32"});
    // Taken after the start, so that only what the flood adds is measured.
    const long before = server.ResidentKiB();
    // Each flooding connection announces a 60 KB level and sends half of it.
    net::io_context io;
    // Keeps the sockets open until the test ends. Growth of the vector moves the sockets, so the
    // reference taken in the loop is used only within its own round.
    std::vector<net::ip::tcp::socket> flood;
    const std::string head = "POST /level" + kSuffix +
                             " HTTP/1.1\r\nHost: x\r\nContent-Type: "
                             "application/x-www-form-urlencoded\r\nContent-Length: 60000\r\n\r\n";
    // Half of the announced 60000 bytes: the server can neither finish the request nor answer it,
    // and has to decide how much to hold meanwhile.
    const std::string half(30000, 'a');
    for (int i = 0; i < 600; ++i) {
        net::ip::tcp::socket& socket = flood.emplace_back(io);
        boost::system::error_code error;
        // Connections beyond the limit may be refused or reset. The error code overloads keep that
        // from throwing, and the loop goes on to the next one.
        socket.connect({net::ip::make_address("127.0.0.1"), server.Port()}, error);
        if (!error) {
            net::write(socket, net::buffer(head + half), error);
        }
    }
    // Gives the server time to take in what was sent before its memory and its answers are judged.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // Another client is served at once.
    const auto start = Clock::now();
    // A second loopback address counts as another client, so the flood has not used up its
    // allowance.
    EXPECT_EQ(HttpTestClient(server.Port(), "127.0.0.2").Get("/ping" + kSuffix).status, 200u);
    EXPECT_LT(Since(start), std::chrono::milliseconds(500));
    const long grown = server.ResidentKiB() - before;
    // Unbounded, 600 such bodies hold 36 MB and more.
    EXPECT_LT(grown, 16 * 1024) << grown << " KiB";
    EXPECT_TRUE(server.IsAlive());
}

TEST_F(OperationTest, DownloadCountsPassTheProtocolIntegerAndMeanPlayers) {
    const std::string n = std::to_string(PostLevel(SmallLevel(NewPlayer())));
    // 2147483652 is five above the largest signed 32-bit integer, 2147483647. The store keeps the
    // true count, while the protocol's DN stays at that maximum.
    database.RunSql("UPDATE levels SET downloads = 2147483652 WHERE number = " + n);
    for (int i = 0; i < 3; ++i) {
        const HttpReply download = Call("level/get/" + n);
        ASSERT_EQ(download.status, 200u);
        EXPECT_EQ(json::parse(download.body)["DN"], 2147483647);
    }
    // Counts are stored a little after the download, so this waits up to about five seconds for
    // 2147483652 + 3 = 2147483655. The query needs no WHERE as the store holds a single level at
    // this point.
    for (int i = 0; i < 100 && database.Query("SELECT downloads FROM levels") != "2147483655"; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // All three downloads came from one address and all counted: the recount time is set only for
    // the second half of the test.
    EXPECT_EQ(database.Query("SELECT downloads FROM levels WHERE number = " + n), "2147483655");

    // Counted once per client address within the recount time.
    ServerSettings recount = TestSettings();
    recount.downloadRecount = std::chrono::minutes(60);
    Restart(recount);
    const std::string m = std::to_string(PostLevel(SmallLevel(NewPlayer())));
    for (int i = 0; i < 4; ++i) {
        Call("level/get/" + m);
    }
    HttpTestClient(service.Port(), "127.0.0.2").Get("/level/get/" + m + Suffix());
    EXPECT_EQ(WaitForLevel(m, [](const json& l) { return l["DN"] == 2; })["DN"], 2);
    // WaitForLevel stops at the first 2. The pause and the second look would catch a further count
    // that arrives late.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_EQ(List("level/search/" + m).at(0)["DN"], 2);
}

TEST_F(OperationTest, PlayerNotSeenYetIsRecordedOnFirstWrite) {
    // Its id came from another database, a restored backup or the game's own embedded service.
    const std::string stranger = "123456789012345678";
    // Asking for an unknown player's levels gives an empty list, not an error.
    EXPECT_TRUE(List("level/user/" + stranger + "/1/1").empty());
    const int number = PostLevel(SmallLevel(stranger));
    ASSERT_GT(number, 0);
    EXPECT_EQ(List("level/user/" + stranger + "/1/1").at(0)["N"], number);
    const std::string n = std::to_string(PostLevel(SmallLevel(NewPlayer())));
    // A rating is a first write as well: this second unknown id is accepted and recorded just like
    // the creator's.
    EXPECT_EQ(
        CallPost("level/rate", {{"number", n}, {"userId", "223456789012345678"}, {"rating", "5"}})
            .status,
        200u);
    // Three players: the stranger who posted, the one made by NewPlayer, and the unknown rater.
    // The newline in the text keeps 3 from matching 30.
    EXPECT_NE(client->Get("/metrics").body.find("quoxle_players 3\n"), std::string::npos);
}

TEST_F(OperationTest, TrustedProxyNamesTheClientNobodyElseDoes) {
    // Written out by hand to control the X-Forwarded-For header. The tests look only at whether
    // the answer is 429, so level 1 and user 1 need not exist.
    const auto rate = [&](const std::string& forwardedFor) {
        const std::string body = "number=1&userId=1&rating=3";
        return client->Raw("POST /level/rate" + Suffix() +
                           " HTTP/1.1\r\nHost: x\r\nConnection: close\r\nX-Forwarded-For: " +
                           forwardedFor + "\r\nContent-Type: application/x-www-form-urlencoded" +
                           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
                           body);
    };
    ServerSettings behindProxy = Logged(TestSettings());
    // Two writes a minute for each client: the third one counted against the same address is
    // refused.
    behindProxy.writesPerMinute = 2;
    behindProxy.trustedProxies = {"127.0.0.0/8"};
    behindProxy.serverUrl = "http://levels.example.org/";
    Restart(behindProxy);
    EXPECT_NE(rate("198.51.100.9, 203.0.113.1").status, 429u);
    EXPECT_NE(rate("203.0.113.1").status, 429u);
    const HttpReply limited = rate("203.0.113.1");
    EXPECT_EQ(limited.status, 429u);
    EXPECT_NE(limited.head.find("Retry-After: "), std::string::npos) << limited.head;
    // Another player behind the same proxy has a bucket of their own.
    EXPECT_NE(rate("203.0.113.2").status, 429u);
    // The access log names the client taken from the header, not the proxy that connected.
    EXPECT_TRUE(Logs(" 203.0.113.1 POST /level/rate 429 "));

    // From a peer that is not trusted the header is the client's own claim: ignored.
    behindProxy.trustedProxies = {"10.0.0.0/8"};
    Restart(behindProxy);
    // Three different claimed addresses, but one peer: all three draw on the same two writes, so
    // the last is refused.
    rate("203.0.113.3");
    rate("203.0.113.4");
    EXPECT_EQ(rate("203.0.113.5").status, 429u);
}

TEST_F(OperationTest, BackupCompletesUnderSteadyLoad) {
    if (database.IsPostgres()) {
        GTEST_SKIP() << "PostgreSQL is backed up with its own tools";
    }
    service.Stop();
    ServerProcess server(database.Url(), ServerProcess::FreePort(), {"--no-access-log"});
    // Built from default settings, because the server process is started without any options for
    // scrambling. The new player's id comes scrambled and is needed in plain form to post levels.
    const Scrambler scrambler(ServerSettings{}.scrambleOffset, ServerSettings{}.scramblePeriod);
    const HttpTestClient via(server.Port());
    const std::string creator = scrambler.Unscramble(via.Get("/newUser" + kSuffix).body);
    // Fifty levels are in the store before the backup starts; the check of the copy counts on
    // them.
    for (int i = 0; i < 50; ++i) {
        via.Post("/level" + kSuffix, {{"json", DistinctLevel(creator, i).dump()}});
    }
    std::atomic<bool> loading{true};
    std::atomic<int> served{0};
    std::vector<std::thread> load;
    for (int t = 0; t < 3; ++t) {
        // t is captured by value because the loop variable changes while the threads run; the rest
        // is shared by reference and must outlive the joins below.
        load.emplace_back([&, t] {
            for (int k = 0; loading; ++k) {
                via.Get("/level/get/" + std::to_string(k % 50 + 1) + kSuffix);
                // Each thread posts in one round out of five and only reads in the others. Thread
                // 1, for example, posts at k = 1, 6, 11.
                if (k % 5 == t) {
                    // Levels 50 to 2699, never one of the first fifty. As 2650 is a multiple of 5,
                    // k % 2650 keeps the remainder that picked the thread, so two threads never
                    // post the same level.
                    via.Post("/level" + kSuffix,
                             {{"json", DistinctLevel(creator, 50 + k % 2650).dump()}});
                }
                ++served;
            }
        });
    }
    // Lets the load get going, so the backup starts on a store already in use.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::filesystem::path copy = database.SqlitePath().parent_path() / "copy.db";
    const auto start = Clock::now();
    EXPECT_EQ(ServerProcess::RunToEnd({"--db", database.Url(), "--backup", copy.string()}), 0);
    const auto took = Since(start);
    // Read before the load is told to stop. The count runs from the start of the load, so it
    // includes the 300 ms before the backup.
    const int servedDuring = served;
    // The threads are joined before anything else is checked: destroying a std::thread that is
    // still joinable ends the whole test program.
    loading = false;
    for (std::thread& thread : load) {
        thread.join();
    }
    EXPECT_LT(took, std::chrono::seconds(20));
    EXPECT_GT(servedDuring, 20);
    // Opening the copy as a level store shows it to be a usable database and not just a file.
    // Posts made during the backup may or may not be in it, hence at least 50.
    SqliteLevelStore backup(copy.string());
    EXPECT_GE(backup.CountLevels(), 50);
    // A second backup never overwrites the first.
    EXPECT_NE(ServerProcess::RunToEnd({"--db", database.Url(), "--backup", copy.string()}), 0);
}

TEST_F(OperationTest, RefusalsSayWhatTheyMeanAndTheLogStaysPlain) {
    Restart(Logged(TestSettings()));
    const HttpReply wrongVerb = client->Raw("GET /level/rate" + Suffix() +
                                            " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(wrongVerb.status, 405u);
    EXPECT_NE(wrongVerb.head.find("Allow: POST\r\n"), std::string::npos) << wrongVerb.head;
    // The same refusal the other way round. The request carries no client version, yet it is told
    // about its verb, so the verb is judged first.
    EXPECT_NE(client->Raw("POST /level/get/1 HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n"
                          "Connection: close\r\n\r\n")
                  .head.find("Allow: GET\r\n"),
              std::string::npos);
    // The body is a little over 70 KiB (71680 bytes and the field name), beyond what the service
    // accepts for a level.
    EXPECT_EQ(client->PostBody("/level" + Suffix(), "json=" + std::string(70 * 1024, 'a')).status,
              413u);
    EXPECT_EQ(client
                  ->Raw("GET /ping" + Suffix() + " HTTP/1.1\r\nHost: x\r\nX-Big: " +
                        std::string(9000, 'b') + "\r\n\r\n")
                  .status,
              431u);
    // A byte above ASCII and a control character in the path. The log must show them as %FF and
    // %01, not as they came.
    client->Raw("GET /level/get/\xff\x01x HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    // Lines the parser refused are logged from the bytes received: a line may end in a bare
    // LF, and what does not begin with a verb names no verb or path.
    client->Raw("GET /level/get/7\nHost: x\nX-Big: " + std::string(9000, 'b') + "\n\n");
    // A tab instead of the space after the verb: the line does not count as beginning with a verb,
    // so it is logged with two dashes.
    client->Raw("GET\t/level/get/8 HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_TRUE(Logs(" POST /level 413 "));
    EXPECT_TRUE(Logs(" GET /ping 431 "));
    EXPECT_TRUE(Logs(" GET /level/get/%FF%01x 400 "));
    EXPECT_TRUE(Logs(" GET /level/get/7 400 "));
    EXPECT_TRUE(Logs(" - - 400 "));
    // The bare LF ended the request line, so it must not turn up escaped as part of the path.
    EXPECT_FALSE(Logs("%0A"));
    // Would match if the protocol version of a refused request line had been taken for part of its
    // path.
    EXPECT_FALSE(Logs("HTTP/1.1 400"));
    // Taken only after the last call of Logs, which locks the same mutex; a std::mutex cannot be
    // locked twice by one thread.
    std::lock_guard lock(linesMutex);
    for (const std::string& line : lines) {
        for (const char c : line) {
            // Printable ASCII only. Where char is signed, bytes from 0x80 up are negative and fail
            // the first comparison; where it is unsigned they fail the second.
            EXPECT_TRUE(c >= 0x20 && c < 0x7F) << line;
        }
    }
}

TEST_F(OperationTest, BadConfigFileKeepsTheLastGoodOne) {
    const quoxle_test::TempFolder folder;
    const auto file = folder.Path() / "bad.json";
    // The temporary stream is closed at the end of its statement, so the text is on file before
    // the time is set. Setting the time explicitly marks the change even if two writes fall within
    // one tick.
    const auto write = [&](const std::string& text) {
        std::ofstream(file) << text;
        std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now());
    };
    write(R"({"ServerStatus": 1, "ServerURL": "http://levels.example/"})");
    ServerSettings withFile = Logged(TestSettings());
    withFile.configFile = file.string();
    Restart(withFile);
    // The answer under the good file is the reference for each bad one below.
    const json good = json::parse(client->Get("/config").body);
    // Values out of range, wrong types, URLs that are incomplete or carry a query, and text after
    // the first object. 4294967297 is 2^32 + 1: cut to 32 bits it would pass for a valid 1.
    for (const char* bad : {
             R"({"ServerStatus": 4294967297})",
             R"({"ServerStatus": 7})",
             R"({"ServerStatus": -5})",
             R"({"ServerStatus": 1.5})",
             R"({"ServerStatus": "1"})",
             R"({"ServerURL": "http://levels.example/?a=1"})",
             R"({"ServerURL": "levels.example/"})",
             R"({"ServerStatus": 2} {"ServerStatus": 0})",
             R"({"ServerStatus": 2} trailing)",
         }) {
        write(bad);
        service.ReloadConfig();
        EXPECT_EQ(json::parse(client->Get("/config").body), good) << bad;
    }
    EXPECT_TRUE(Logs("keeping the values in force"));
}

TEST_F(OperationTest, ReadsSurviveTheDatabaseDroppingEveryConnection) {
    if (!database.IsPostgres()) {
        GTEST_SKIP() << "a PostgreSQL matter";
    }
    const std::string player = NewPlayer();
    const std::string n = std::to_string(PostLevel(SmallLevel(player)));
    // What a restart of the database server does to the service's connections.
    database.RunAdminSql("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '" +
                         database.PostgresName() + "' AND pid <> pg_backend_pid()");
    // The very first read must already succeed: a connection found dead may not reach the client
    // as an error. Pages 2 and 3 of the player's list are empty but still answer 200.
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(Call("level/get/" + n).status, 200u) << i;
        EXPECT_EQ(Call("level/user/" + player + "/1/" + std::to_string(i % 3 + 1)).status, 200u);
    }
    // Writes work again as well, on connections made after the drop.
    EXPECT_EQ(Call("newUser").status, 200u);
}

// Every kind of write shows in the cached list pages: at once for new levels and solutions,
// within the cache's bound for ratings and download counts.
TEST_F(OperationTest, CachedListsFollowEveryKindOfWrite) {
    const std::string creator = NewPlayer();
    // The creator's solution has five moves, so the one-move L0 sent later is an improvement that
    // changes the level.
    const std::string n = std::to_string(PostLevel(SmallLevel(creator, "U1D1U1D1L0")));
    // Finds this one level on the first page of the given list. A null value comes back if it is
    // not there, which equals no stored level and so counts as a difference.
    const auto shown = [&](const std::string& list) {
        const json page = List("level/" + list + "/" + creator + "/1/1");
        for (const json& level : page) {
            if (std::to_string(level["N"].get<int>()) == n) {
                return level;
            }
        }
        return json();
    };
    // The search by number is answered without the list cache and serves as the truth to compare
    // with.
    const auto uncached = [&] { return List("level/search/" + n).at(0); };
    // atOnce marks the writes that must show on the very next read. The cases run in this order on
    // one level, so each starts from what the ones before it left.
    const struct {
        const char* write;
        std::function<void()> apply;
        bool atOnce;
    } cases[] = {
        {"new level", [&] { PostLevel(SmallLevel(creator)); }, true},
        {"solution",
         [&] {
             CallPost("level/solution",
                      {{"number", n}, {"userId", NewPlayer()}, {"userName", "P"}, {"solution", "L0"}});
         },
         true},
        {"rating",
         [&] { CallPost("level/rate", {{"number", n}, {"userId", NewPlayer()}, {"rating", "5"}}); },
         false},
        {"download", [&] { Call("level/get/" + n); }, false},
    };
    for (const auto& c : cases) {
        // Puts the three pages in the cache before the write. Otherwise the read after it would
        // come fresh from the store and prove nothing about the cache.
        for (const char* list : {"recent", "top", "user"}) {
            shown(list);
        }
        c.apply();
        // A page cached just before the write may be served until it reaches the cache's maximum
        // age; the 600 ms on top are slack for the store and the machine.
        const auto deadline = Clock::now() + AnswerCache::MAX_AGE + std::chrono::milliseconds(600);
        for (const char* list : {"recent", "top", "user"}) {
            for (;;) {
                // Read anew each turn, because the stored count can itself change while the loop
                // waits.
                const json expected = uncached();
                const json level = shown(list);
                if (level == expected) {
                    break;
                }
                ASSERT_FALSE(c.atOnce) << c.write << " in " << list << ": " << level;
                ASSERT_LT(Clock::now(), deadline) << c.write << " in " << list << ": " << level;
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }
    }
}

// A write drops only the cached pages it changes, and every page it does change reads as the
// store holds it right after: the new level on each page of recent its arrival shifts, on the
// top pages of unrated levels and in its creator's list; a solution on every page that shows
// the level.
TEST_F(OperationTest, CachedPagesAWriteChangesReadAsStoredRightAfterIt) {
    const std::string ann = NewPlayer();
    const std::string bob = NewPlayer();
    const std::string rater = NewPlayer();
    // Oldest first.
    std::vector<int> all;
    std::map<std::string, std::vector<int>> created;
    // The running total picks the level's content, so no two posts are alike and none is answered
    // with the number of an earlier one.
    const auto post = [&](const std::string& creator) {
        const int number = PostLevel(DistinctLevel(creator, static_cast<int>(all.size())));
        all.push_back(number);
        created[creator].push_back(number);
    };
    // Twenty-four levels, ann and bob in turn: ann's are at even positions of all, bob's at odd
    // ones.
    for (int i = 0; i < 12; ++i) {
        post(ann);
        post(bob);
    }
    // The nine oldest rated alike: they fill the first page of top, newest first.
    for (int i = 0; i < 9; ++i) {
        ASSERT_EQ(CallPost("level/rate",
                           {{"number", std::to_string(all[i])}, {"userId", rater}, {"rating", "4"}})
                      .body,
                  "OK");
    }
    const auto newestFirst = [](std::vector<int> numbers) {
        std::reverse(numbers.begin(), numbers.end());
        return numbers;
    };
    // The expected order of top: the nine rated levels, newest first, then the unrated ones,
    // newest first. It relies on the rated ones being the first nine of all. A new level therefore
    // comes tenth, at the head of page 2.
    const auto topOrder = [&] {
        std::vector<int> rated(all.begin(), all.begin() + 9);
        std::vector<int> unrated(all.begin() + 9, all.end());
        std::vector<int> order = newestFirst(rated);
        for (int number : newestFirst(unrated)) {
            order.push_back(number);
        }
        return order;
    };
    // Reads every page (so it is cached) and checks it against the store: the levels in order,
    // each one as an uncached read shows it.
    const auto check = [&](const std::string& after) {
        // Built afresh on each call, so it includes the levels posted since. With 24 levels,
        // recent has pages of 9, 9 and 6; the 25th makes the last one 7.
        const struct {
            std::string list;
            std::string player;
            std::vector<int> order;
            int pages;
        } lists[] = {{"recent", rater, newestFirst(all), 3},
                     {"top", rater, topOrder(), 3},
                     {"user", ann, newestFirst(created[ann]), 2},
                     {"user", bob, newestFirst(created[bob]), 2}};
        for (const auto& l : lists) {
            for (int page = 1; page <= l.pages; ++page) {
                const json shown =
                    List("level/" + l.list + "/" + l.player + "/1/" + std::to_string(page));
                std::vector<int> numbers;
                for (const json& level : shown) {
                    numbers.push_back(level["N"].get<int>());
                    EXPECT_EQ(level, List("level/search/" + std::to_string(numbers.back())).at(0))
                        << after << ": " << l.list << " page " << page;
                }
                // Page 3 starts at index 18. Both ends are capped at the list's size, so a last
                // page that is not full, 18 to 24 for instance, does not run past the end.
                const std::size_t first = static_cast<std::size_t>(page - 1) * 9;
                const std::vector<int> expected(
                    l.order.begin() + static_cast<long>(std::min(first, l.order.size())),
                    l.order.begin() + static_cast<long>(std::min(first + 9, l.order.size())));
                EXPECT_EQ(numbers, expected)
                    << after << ": " << l.list << " of " << (l.player == bob ? "bob" : "ann")
                    << " page " << page;
            }
        }
    };
    // Each check leaves its pages cached, so the check after the next write meets old pages unless
    // that write has dropped them.
    check("at first");
    post(ann);
    check("a new level");
    // Shown on the second page of ann's list, the third of recent, the first of top.
    const std::string solved = std::to_string(created[ann][1]);
    ASSERT_EQ(
        CallPost("level/solution",
                 {{"number", solved}, {"userId", rater}, {"userName", "R"}, {"solution", "L0"}})
            .body,
        "Better");
    check("a solution");
}

// A list page found in the cache is answered again without its target being read, whatever
// time the client puts in its query; a target that does not read is still refused.
TEST_F(OperationTest, RememberedListPagesFollowTheClientsTimeButNoMalformedTarget) {
    const std::string creator = NewPlayer();
    PostLevel(SmallLevel(creator));
    const std::string path = "/level/recent/" + creator + "/1/1";
    // The first read puts the page in the cache and gives the body the later answers must match.
    const std::string page = client->Get(path + "?t=1.5&p=QXDESKTOP1&v=351").body;
    // The client may write its time with a point, with a comma or as a whole number; the page must
    // come back the same.
    for (const char* time : {"2.25", "3,5", "4", "5.125"}) {
        const HttpReply reply = client->Get(path + "?t=" + time + "&p=QXDESKTOP1&v=351");
        EXPECT_EQ(reply.status, 200u) << time;
        EXPECT_EQ(reply.body, page) << time;
    }
    // %ZZ is not a valid escape. It stands in the time itself, in an extra parameter and in a
    // repeated t, so a path already in the cache must not hide it.
    const struct {
        const char* query;
        unsigned status;
    } others[] = {
        {"?t=%ZZ&p=QXDESKTOP1&v=351", 400u},
        {"?t=6&p=QXDESKTOP1&v=351&x=%ZZ", 400u},
        {"?t=7&t=%ZZ&p=QXDESKTOP1&v=351", 400u},
    };
    for (const auto& other : others) {
        EXPECT_EQ(client->Get(path + other.query).status, other.status) << other.query;
    }
    // An old client's is still told so.
    EXPECT_EQ(scrambler.Unscramble(client->Get(path + "?t=8&p=QXDESKTOP1&v=1").body),
              "WRONG_CLIENT_VERSION");
}

}  // namespace
}  // namespace server::test
