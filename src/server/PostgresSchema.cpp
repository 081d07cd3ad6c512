#include "server/PostgresSchema.h"

namespace server {
namespace {

// The same tables and indexes as the SQLite store.
constexpr SchemaMigration kMigrations[] = {
    {1, "tables of players, levels and ratings", R"sql(
CREATE TABLE players (
    id TEXT PRIMARY KEY,
    created_at TEXT NOT NULL
);

CREATE TABLE levels (
    number INTEGER GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    world_id INTEGER NOT NULL,
    nb_rows INTEGER NOT NULL,
    nb_cols INTEGER NOT NULL,
    goal_matrix TEXT NOT NULL,
    start_matrix TEXT NOT NULL,
    solution TEXT NOT NULL,
    solution_length INTEGER NOT NULL,
    creator_id TEXT NOT NULL REFERENCES players (id),
    creator_name TEXT NOT NULL,
    created_at TEXT NOT NULL,
    solution_user_id TEXT,
    solution_user_name TEXT,
    solution_date TEXT,
    improved BOOLEAN NOT NULL DEFAULT FALSE,
    rating_sum DOUBLE PRECISION NOT NULL DEFAULT 0,
    rating_count INTEGER NOT NULL DEFAULT 0,
    top_score DOUBLE PRECISION NOT NULL,
    downloads INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX levels_recent ON levels (world_id, number DESC);
CREATE INDEX levels_top ON levels (world_id, top_score DESC, number DESC);
CREATE INDEX levels_created ON levels (creator_id, world_id, number DESC);

CREATE TABLE ratings (
    level_number INTEGER NOT NULL REFERENCES levels (number),
    player_id TEXT NOT NULL REFERENCES players (id),
    rating DOUBLE PRECISION NOT NULL,
    rated_at TEXT NOT NULL,
    PRIMARY KEY (level_number, player_id)
);
)sql"},
    // Counts pass 2^31 on a popular level; read back saturated.
    {2, "download counts in 64 bits: rewrites the levels table, long on a large store",
     "ALTER TABLE levels ALTER COLUMN downloads TYPE BIGINT;"},
    {3, "levels nobody rated ranked below the rated ones in top",
     "UPDATE levels SET top_score = 0 WHERE rating_count = 0;"},
    // A generic plan cannot see a list's world, creator or limit, and the primary key walked
    // backwards looked cheaper to it than the list's own index while filtering out whole
    // worlds. Each list is now ordered by an expression that only its own index yields. The
    // old indexes go last, so reads wait for their lock only until the commit.
    {4, "list indexes that every plan uses: builds two indexes of levels, long on a large store",
     R"sql(
CREATE INDEX levels_recent_by_expression ON levels (world_id, (-number));
CREATE INDEX levels_created_by_expression ON levels (creator_id, world_id, (0 - number));
DROP INDEX levels_recent;
DROP INDEX levels_created;
ALTER INDEX levels_recent_by_expression RENAME TO levels_recent;
ALTER INDEX levels_created_by_expression RENAME TO levels_created;
)sql"},
};

}  // namespace

// The span refers to a constant array with static lifetime, so it stays valid for the whole run.
std::span<const SchemaMigration> PostgresMigrations() {
    return kMigrations;
}

}  // namespace server
