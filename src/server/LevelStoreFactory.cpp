/*
 * Chooses the kind of store from the form of the database URL and opens one connection to it, with
 * SQLite tested first.
 */
#include "server/LevelStoreFactory.h"

#include <stdexcept>

#include "server/PostgresLevelStore.h"

namespace server {

std::unique_ptr<LevelStore> OpenLevelStore(const std::string& databaseUrl,
                                           std::chrono::milliseconds timeout, unsigned walLimitMiB,
                                           const SchemaLog& schemaLog) {
    if (NamesSqliteStore(databaseUrl)) {
        return OpenSqliteLevelStore(databaseUrl, timeout, walLimitMiB, schemaLog);
    }
    // The prefixes are matched case-sensitively. walLimitMiB goes no further on this branch, since
    // it only concerns SQLite's WAL.
    if (databaseUrl.starts_with("postgresql://") || databaseUrl.starts_with("postgres://")) {
        return std::make_unique<PostgresLevelStore>(databaseUrl, timeout, schemaLog);
    }
    // The URL itself is not repeated: it may hold a password.
    throw std::invalid_argument("unknown database URL: expected sqlite:PATH or postgresql://...");
}

}  // namespace server
