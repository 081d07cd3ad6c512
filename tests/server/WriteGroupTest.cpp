// The writer's groups on a real store: each write of a group stands or falls alone.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace server::test
