#include "server/LevelStoreFactory.h"

#include <algorithm>
#include <stdexcept>

#include "server/PostgresLevelStore.h"
#include "server/SqliteLevelStore.h"

namespace server {

std::unique_ptr<LevelStore> OpenLevelStore(const std::string& databaseUrl,
                                           std::chrono::milliseconds timeout, unsigned walLimitMiB,
                                           const SchemaLog& schemaLog) {
    constexpr std::string_view sqlite = "sqlite:";
    if (databaseUrl.starts_with(sqlite) && databaseUrl.size() > sqlite.size()) {
        return std::make_unique<SqliteLevelStore>(
            databaseUrl.substr(sqlite.size()),
            static_cast<int>(std::min(walLimitMiB, 4096u) * (1 << 20) / 4096), schemaLog);
    }
    if (databaseUrl.starts_with("postgresql://") || databaseUrl.starts_with("postgres://")) {
        return std::make_unique<PostgresLevelStore>(databaseUrl, timeout, schemaLog);
    }
    // The URL itself is not repeated: it may hold a password.
    throw std::invalid_argument("unknown database URL: expected sqlite:PATH or postgresql://...");
}

}  // namespace server
