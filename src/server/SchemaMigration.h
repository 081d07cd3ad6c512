#pragma once

#include <string_view>

namespace server {

// One step of the store's schema. Steps are applied in version order, each in its own
// transaction, and recorded in the table schema_migrations.
struct SchemaMigration {
    int version;
    std::string_view sql;
};

}  // namespace server
