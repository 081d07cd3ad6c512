#pragma once

#include <functional>
#include <span>
#include <string_view>

namespace server {

// One step of the store's schema. Steps are applied in version order and recorded in the table
// schema_migrations.
struct SchemaMigration {
    int version;
    // What the step does, for the operator who waits for it.
    std::string_view description;
    std::string_view sql;
};

// Receives a line on each step applied.
using SchemaLog = std::function<void(std::string_view)>;

// Runs apply on each step above version current, in order, and says in the log what each
// does before it starts and how long it took once done.
void ApplyMigrations(std::span<const SchemaMigration> migrations, int current,
                     std::string_view engine, const SchemaLog& log,
                     const std::function<void(const SchemaMigration&)>& apply);

}  // namespace server
