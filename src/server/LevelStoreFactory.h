#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "server/LevelStore.h"

namespace server {

// Opens one connection to the store a database URL names: "sqlite:PATH" or
// "postgresql://..." (also "postgres://..."). Throws std::invalid_argument for any other URL.
// timeout bounds each statement of a database server (SQLite needs none: its readers never
// wait, and its writer is bounded by the busy time-out). walLimitMiB: what a SQLite WAL grows
// to under the writes of this connection before it starts over.
// Whether the URL names an embedded SQLite store (rather than a database server).
bool NamesSqliteStore(const std::string& databaseUrl);

std::unique_ptr<LevelStore> OpenLevelStore(
    const std::string& databaseUrl, std::chrono::milliseconds timeout = std::chrono::seconds(5),
    unsigned walLimitMiB = 32);

}  // namespace server
