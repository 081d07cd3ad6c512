/*
 * Gives access to the SQLite schema migrations without exposing their SQL.
 */
#pragma once

#include <span>

#include "server/SchemaMigration.h"

namespace server {

std::span<const SchemaMigration> SqliteMigrations();

}  // namespace server
