// The writer's groups on a real store: each write of a group stands or falls alone.
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <chrono>
#include <functional>
#include <future>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "server/LevelStoreFactory.h"
#include "server/StoreWriter.h"
#include "server/TestDatabase.h"

namespace server::test {
namespace {

using namespace std::chrono_literals;

// Runs the writes as one group of the writer (the first holds its group open until the rest
// have queued behind it) and returns what each was answered.
std::vector<std::exception_ptr> RunAsOneGroup(StoreWriter& writer,
                                              std::vector<std::function<void(LevelStore&)>> works) {
    const auto deadline = StoreWriter::Clock::now() + std::chrono::minutes(1);
    std::promise<void> started;
    std::promise<void> queued;
    std::shared_future<void> release = queued.get_future().share();
    writer.Post(
        [&started, release](LevelStore&) {
            started.set_value();
            release.wait();
        },
        [](std::exception_ptr) {}, deadline);
    started.get_future().wait();
    std::vector<std::exception_ptr> outcomes(works.size());
    std::vector<std::promise<void>> answered(works.size());
    for (std::size_t i = 0; i < works.size(); ++i) {
        writer.Post(
            std::move(works[i]),
            [&outcomes, &answered, i](std::exception_ptr error) {
                outcomes[i] = error;
                answered[i].set_value();
            },
            deadline);
    }
    queued.set_value();
    for (std::promise<void>& one : answered) {
        one.get_future().wait();
    }
    return outcomes;
}

// SQL run on a connection of its own, which holds its transaction open until it goes.
class OpenTransaction {
public:
    OpenTransaction(const TestDatabase& database, const std::string& sql)
        : _connection(PQconnectdb(database.Url().c_str())) {
        PQclear(PQexec(_connection, "BEGIN"));
        PGresult* result = PQexec(_connection, sql.c_str());
        EXPECT_EQ(PQresultStatus(result), PGRES_COMMAND_OK) << PQerrorMessage(_connection);
        PQclear(result);
    }
    ~OpenTransaction() {
        PQclear(PQexec(_connection, "ROLLBACK"));
        PQfinish(_connection);
    }
    OpenTransaction(const OpenTransaction&) = delete;
    OpenTransaction& operator=(const OpenTransaction&) = delete;

private:
    PGconn* _connection;
};

bool IsStoreError(const std::exception_ptr& error) {
    if (!error) {
        return false;
    }
    try {
        std::rethrow_exception(error);
    } catch (const StoreError&) {
        return true;
    } catch (...) {
        return false;
    }
}

TEST(WriteGroupTest, AFailingWriteUndoesOnlyItselfAndItsGroupCommits) {
    TestDatabase database;
    const std::string url = database.Url();
    ServiceLog log([](std::string_view) {}, [](std::string_view) {}, false);
    DownloadCounter downloads(std::chrono::minutes(1));
    StoreWriter writer(OpenLevelStore(url), downloads, log);
    const auto deadline = StoreWriter::Clock::now() + std::chrono::minutes(1);

    // The first write holds its group open until the others have queued behind it, so they
    // make the next group together.
    std::promise<void> started;
    std::promise<void> queued;
    std::shared_future<void> release = queued.get_future().share();
    writer.Post(
        [&started, release](LevelStore& store) {
            store.CreatePlayer("1", "d");
            started.set_value();
            release.wait();
        },
        [](std::exception_ptr) {}, deadline);
    started.get_future().wait();

    std::vector<std::optional<std::exception_ptr>> outcomes(5);
    std::promise<void> answered;
    const auto post = [&](std::size_t i, std::function<void(LevelStore&)> work) {
        writer.Post(
            std::move(work),
            [&, i](std::exception_ptr error) {
                outcomes[i] = error;
                if (i + 1 == outcomes.size()) {
                    answered.set_value();
                }
            },
            deadline);
    };
    post(0, [](LevelStore& store) { store.CreatePlayer("2", "d"); });
    // Refused by the database: no such creator. The group's transaction goes on.
    post(1, [](LevelStore& store) {
        store.InsertLevel({1, 3, 3, "01.......", ".01......", "U1D1L0", 3, "9", "C", "d"});
    });
    // Wrote, then failed: its player goes with it.
    post(2, [](LevelStore& store) {
        store.CreatePlayer("3", "d");
        throw std::runtime_error("refused after writing");
    });
    // Sent nothing at all.
    post(3, [](LevelStore&) {});
    post(4, [](LevelStore& store) {
        store.InsertLevel({1, 3, 3, "01.......", ".01......", "U1D1L0", 3, "2", "C", "d"});
    });
    queued.set_value();
    answered.get_future().wait();

    ASSERT_TRUE(outcomes[0] && outcomes[1] && outcomes[2] && outcomes[3] && outcomes[4]);
    EXPECT_EQ(*outcomes[0], nullptr);
    EXPECT_NE(*outcomes[1], nullptr);
    EXPECT_THROW(std::rethrow_exception(*outcomes[1]), StoreError);
    EXPECT_NE(*outcomes[2], nullptr);
    EXPECT_THROW(std::rethrow_exception(*outcomes[2]), std::runtime_error);
    EXPECT_EQ(*outcomes[3], nullptr);
    EXPECT_EQ(*outcomes[4], nullptr);
    EXPECT_EQ(database.Query("SELECT count(*) FROM players WHERE id IN ('1', '2')"), "2");
    EXPECT_EQ(database.Query("SELECT count(*) FROM players"), "2");
    EXPECT_EQ(database.Query("SELECT count(*) FROM levels WHERE creator_id = '2'"), "1");
    EXPECT_EQ(database.Query("SELECT count(*) FROM levels"), "1");
    EXPECT_EQ(writer.Groups(), 2u) << "the writes after the first made one group";
}

TEST(WriteGroupTest, DownloadCountsOfSeveralLevelsLandTogether) {
    TestDatabase database;
    const auto store = OpenLevelStore(database.Url());
    store->CreatePlayer("1", "d");
    std::vector<int> numbers;
    for (int i = 0; i < 3; ++i) {
        numbers.push_back(
            store->InsertLevel({1, 3, 3, "01.......", ".01......", "U1D1L0", 3, "1", "C", "d"}));
    }
    store->BeginGroup();
    store->AddDownloads({{numbers[0], 1}, {numbers[2], 3000000000LL}});
    store->CommitGroup();
    store->AddDownloads({{numbers[0], 4}, {numbers[1], 2}});
    EXPECT_EQ(store->FindLevel(numbers[0])->downloads, 5);
    EXPECT_EQ(store->FindLevel(numbers[1])->downloads, 2);
    // Read back saturated.
    EXPECT_EQ(store->FindLevel(numbers[2])->downloads, std::numeric_limits<int>::max());
    EXPECT_EQ(
        database.Query("SELECT downloads FROM levels WHERE number = " + std::to_string(numbers[2])),
        "3000000000");
}

// A statement that runs out of time answers its own write and no other, though the previous
// write's release went to the database in the same round trip.
TEST(WriteGroupTest, AWriteThatTimesOutUndoesOnlyItself) {
    if (!TestDatabase::UsesPostgres()) {
        GTEST_SKIP() << "a lock on one table holds only PostgreSQL's writes";
    }
    TestDatabase database;
    ServiceLog log([](std::string_view) {}, [](std::string_view) {}, false);
    DownloadCounter downloads(std::chrono::minutes(1));
    StoreWriter writer(OpenLevelStore(database.Url(), 300ms), downloads, log);
    int level = 0;
    RunAsOneGroup(writer, {[&level](LevelStore& store) {
                      store.CreatePlayer("1", "d");
                      level = store.InsertLevel(
                          {1, 3, 3, "01.......", ".01......", "U1D1L0", 3, "1", "C", "d"});
                  }});
    const OpenTransaction held(database, "LOCK TABLE ratings IN ACCESS EXCLUSIVE MODE");
    const std::vector<std::exception_ptr> outcomes =
        RunAsOneGroup(writer, {[](LevelStore& store) { store.CreatePlayer("2", "d"); },
                               [level](LevelStore& store) { store.Rate(level, "2", 4, "d"); },
                               [](LevelStore& store) { store.CreatePlayer("3", "d"); }});
    EXPECT_EQ(outcomes[0], nullptr);
    EXPECT_TRUE(IsStoreError(outcomes[1]));
    EXPECT_EQ(outcomes[2], nullptr);
    EXPECT_EQ(database.Query("SELECT count(*) FROM players WHERE id IN ('2', '3')"), "2");
    EXPECT_EQ(database.Query("SELECT rating_count FROM levels"), "0");
}

// A COMMIT that fails (here a deferred check refuses the group at its end) answers every write of
// its group with the store's error, and nothing of the group stands.
TEST(WriteGroupTest, AFailedCommitAcknowledgesNoWriteOfItsGroup) {
    if (!TestDatabase::UsesPostgres()) {
        GTEST_SKIP() << "deferred triggers are PostgreSQL's";
    }
    TestDatabase database;
    ServiceLog log([](std::string_view) {}, [](std::string_view) {}, false);
    DownloadCounter downloads(std::chrono::minutes(1));
    StoreWriter writer(OpenLevelStore(database.Url()), downloads, log);
    database.RunSql(
        "CREATE FUNCTION refusing_check() RETURNS trigger LANGUAGE plpgsql AS "
        "$$ BEGIN RAISE EXCEPTION 'refused at commit'; END $$; "
        "CREATE CONSTRAINT TRIGGER refusing_check AFTER INSERT ON players DEFERRABLE INITIALLY "
        "DEFERRED FOR EACH ROW EXECUTE FUNCTION refusing_check()");
    const std::vector<std::exception_ptr> outcomes =
        RunAsOneGroup(writer, {[](LevelStore& store) { store.CreatePlayer("1", "d"); },
                               [](LevelStore& store) { store.CreatePlayer("2", "d"); }});
    EXPECT_TRUE(IsStoreError(outcomes[0]));
    EXPECT_TRUE(IsStoreError(outcomes[1]));
    EXPECT_EQ(database.Query("SELECT count(*) FROM players"), "0");

    // The connection left the failed pipeline in a state to go on.
    database.RunSql("DROP TRIGGER refusing_check ON players");
    EXPECT_EQ(RunAsOneGroup(writer, {[](LevelStore& store) { store.CreatePlayer("3", "d"); }})[0],
              nullptr);
    EXPECT_EQ(database.Query("SELECT count(*) FROM players"), "1");
}

}  // namespace
}  // namespace server::test
