#include "server/LevelStoreFactory.h"

#include <algorithm>
#include <stdexcept>

#include "server/PostgresLevelStore.h"
#include "server/SqliteLevelStore.h"

namespace server {

namespace {

constexpr std::string_view kSqlite = "sqlite:";

}  // namespace

bool NamesSqliteStore(const std::string& databaseUrl) {
    return databaseUrl.starts_with(kSqlite) && databaseUrl.size() > kSqlite.size();
}

std::unique_ptr<LevelStore> OpenLevelStore(const std::string& databaseUrl,
                                           std::chrono::milliseconds timeout,
                                           unsigned walLimitMiB) {
    if (NamesSqliteStore(databaseUrl)) {
        return std::make_unique<SqliteLevelStore>(
            databaseUrl.substr(kSqlite.size()),
            static_cast<int>(std::min(walLimitMiB, 4096u) * (1 << 20) / 4096));
    }
    if (databaseUrl.starts_with("postgresql://") || databaseUrl.starts_with("postgres://")) {
        return std::make_unique<PostgresLevelStore>(databaseUrl, timeout);
    }
    // The URL itself is not repeated: it may hold a password.
    throw std::invalid_argument("unknown database URL: expected sqlite:PATH or postgresql://...");
}

}  // namespace server
