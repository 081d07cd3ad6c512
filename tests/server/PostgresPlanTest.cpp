// The plans PostgreSQL settles on for the list statements, on stores whose worlds and creators
// are far from even.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/WorldFacts.h"
#include "server/PostgresLevelStore.h"
#include "server/TestDatabase.h"

namespace server::test {
namespace {

constexpr const char* kProlific = "100000000000000001";
constexpr const char* kOccasional = "200000000000000007";
constexpr const char* kNewcomer = "300000000000000000";

// The oldest world is large, the next small, the newest larger still. One player made every
// level but one in otherEvery, four hundred others the rest (none with otherEvery 0).
void FillSkewedStore(const TestDatabase& database, int otherEvery) {
    database.RunSql(
        std::string("INSERT INTO players VALUES ('") + kProlific + "', 'd'), ('" + kNewcomer +
        "', 'd'); "
        "INSERT INTO players SELECT (200000000000000000 + i)::text, 'd' "
        "FROM generate_series(0, 399) AS i; "
        "INSERT INTO levels (world_id, nb_rows, nb_cols, goal_matrix, start_matrix, solution, "
        "solution_length, creator_id, creator_name, created_at, top_score) "
        "SELECT CASE WHEN i <= 12000 THEN 1 WHEN i <= 12500 THEN 2 ELSE 3 END, 3, 3, "
        "'01.......', '.01......', 'U1D1U1D1L0', 5, CASE WHEN i % " +
        std::to_string(otherEvery == 0 ? 1000000 : otherEvery) +
        " = 0 THEN (200000000000000000 + i / 10 % 400)::text ELSE '" + kProlific +
        "' END, 'C', 'd', (i % 11) * 0.4 FROM generate_series(1, 40000) AS i; "
        "ANALYZE");
}

struct ListCase {
    const char* statement;
    // Parameters before the world.
    std::vector<std::string> leading;
    const char* index;
};

void ExpectListsReadFromTheirIndexes(int otherEvery) {
    TestDatabase database;
    PostgresLevelStore store(database.Url());
    FillSkewedStore(database, otherEvery);
    const ListCase cases[] = {
        {"recent", {}, "levels_recent"},
        {"top", {}, "levels_top"},
        {"created", {kProlific}, "levels_created"},
        {"created", {kOccasional}, "levels_created"},
        {"created", {kNewcomer}, "levels_created"},
    };
    for (int world = WorldFacts::FIRST_WORLD_ID; world <= WorldFacts::LAST_PLAYABLE_WORLD_ID;
         ++world) {
        for (const ListCase& list : cases) {
            // The first page and a deep one.
            for (const char* offset : {"0", "90"}) {
                std::vector<std::string> params = list.leading;
                params.push_back(std::to_string(world));
                params.insert(params.end(), {"9", offset});
                const std::string plan = store.AnalyzeGenericPlan(list.statement, params);
                SCOPED_TRACE(std::string(list.statement) + " " +
                             (list.leading.empty() ? "" : list.leading[0] + " ") + "world " +
                             std::to_string(world) + " offset " + offset + "\n" + plan);
                EXPECT_NE(plan.find(std::string("Index Scan using ") + list.index),
                          std::string::npos);
                EXPECT_EQ(plan.find("Rows Removed by Filter"), std::string::npos);
                EXPECT_EQ(plan.find("Sort"), std::string::npos);
            }
        }
        // The unlocked list looks its numbers up one by one.
        const std::string numbers =
            "{" +
            database.Query(
                "SELECT string_agg(number::text, ',') FROM (SELECT number FROM levels "
                "WHERE world_id = " +
                std::to_string(world) + " ORDER BY number LIMIT 12) AS first_ones") +
            "}";
        const std::string plan =
            store.AnalyzeGenericPlan("listed", {numbers, std::to_string(world), "9", "0"});
        SCOPED_TRACE("listed world " + std::to_string(world) + "\n" + plan);
        EXPECT_NE(plan.find("using levels_pkey"), std::string::npos);
        EXPECT_NE(plan.find("Limit (actual rows=9 "), std::string::npos);
        EXPECT_EQ(plan.find("Rows Removed by Filter"), std::string::npos);
    }
}

TEST(PostgresPlanTest, EveryListOfEveryWorldIsReadFromItsIndexAsAGenericPlan) {
    if (!TestDatabase::UsesPostgres()) {
        GTEST_SKIP() << "the plans are PostgreSQL's";
    }
    // A store of many creators, and one of a single creator (a new service's first days).
    for (const int otherEvery : {10, 0}) {
        SCOPED_TRACE("one level in " + std::to_string(otherEvery) + " by others");
        ExpectListsReadFromTheirIndexes(otherEvery);
    }
}

}  // namespace
}  // namespace server::test
