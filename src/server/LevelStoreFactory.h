#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "server/SqliteStoreFactory.h"

namespace server {

// Opens one connection to the store a database URL names: "sqlite:PATH" or
// "postgresql://..." (also "postgres://..."), as StoreOpener says. Throws
// std::invalid_argument for any other URL. In the library quoxle_server_postgres, which links
// the database server's client library.
std::unique_ptr<LevelStore> OpenLevelStore(
    const std::string& databaseUrl, std::chrono::milliseconds timeout = std::chrono::seconds(5),
    unsigned walLimitMiB = 32, const SchemaLog& schemaLog = {});

}  // namespace server
