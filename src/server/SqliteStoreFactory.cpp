/*
 * Opens a SQLite store from a database URL by checking its prefix and passing the rest on as the
 * path, so "sqlite:file:levels.db?mode=ro" reaches SqliteLevelStore as a URI.
 */
#include "server/SqliteStoreFactory.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>

#include "server/SqliteLevelStore.h"

namespace server {
namespace {

constexpr std::string_view kSqlite = "sqlite:";

}  // namespace

// The bare prefix "sqlite:" is refused, as it leaves no path to open.
bool NamesSqliteStore(const std::string& databaseUrl) {
    return databaseUrl.starts_with(kSqlite) && databaseUrl.size() > kSqlite.size();
}

// The time-out stays unnamed because it is not used here.
std::unique_ptr<LevelStore> OpenSqliteLevelStore(const std::string& databaseUrl,
                                                 std::chrono::milliseconds, unsigned walLimitMiB,
                                                 const SchemaLog& schemaLog) {
    if (!NamesSqliteStore(databaseUrl)) {
        // The URL itself is not repeated: it may hold a password.
        throw std::invalid_argument("unknown database URL: this program opens sqlite:PATH only");
    }
    return std::make_unique<SqliteLevelStore>(
        databaseUrl.substr(kSqlite.size()),
        static_cast<int>(std::min(walLimitMiB, 4096u) * (1 << 20) / 4096), schemaLog);
}

}  // namespace server
