#pragma once

#include <memory>
#include <string>

#include "server/LevelStore.h"

namespace server {

// Opens one connection to the store a database URL names: "sqlite:PATH" or
// "postgresql://..." (also "postgres://..."). Throws std::invalid_argument for any other URL.
std::unique_ptr<LevelStore> OpenLevelStore(const std::string& databaseUrl);

}  // namespace server
