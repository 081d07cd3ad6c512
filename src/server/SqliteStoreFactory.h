#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "server/LevelStore.h"
#include "server/SchemaMigration.h"

namespace server {

// Opens one connection to the store a database URL names. timeout bounds each statement of a
// database server (SQLite needs none: its readers never wait, and its writer is bounded by the
// busy time-out). walLimitMiB: what a SQLite WAL grows to under the writes of this connection
// before it starts over. schemaLog hears of each schema step the connection applies (schema
// steps are bound by no time-out).
using StoreOpener = std::function<std::unique_ptr<LevelStore>(
    const std::string& databaseUrl, std::chrono::milliseconds timeout, unsigned walLimitMiB,
    const SchemaLog& schemaLog)>;

// Whether the URL names an embedded SQLite store, "sqlite:PATH" (rather than a database server).
bool NamesSqliteStore(const std::string& databaseUrl);

// The opener of a program that serves SQLite stores only (the game's embedded service), which
// so links no database server's client library. Throws std::invalid_argument for another URL.
std::unique_ptr<LevelStore> OpenSqliteLevelStore(const std::string& databaseUrl,
                                                 std::chrono::milliseconds timeout,
                                                 unsigned walLimitMiB, const SchemaLog& schemaLog);

}  // namespace server
