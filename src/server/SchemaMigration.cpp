/*
 * Brings a store's schema up to date by passing each step newer than the current version to the
 * caller's apply, with a log line before and after. An exception from apply ends the run, so later
 * steps are not tried.
 */
#include "server/SchemaMigration.h"

#include <chrono>
#include <cstdio>
#include <string>

namespace server {

void ApplyMigrations(std::span<const SchemaMigration> migrations, int current,
                     std::string_view engine, const SchemaLog& log,
                     const std::function<void(const SchemaMigration&)>& apply) {
    const auto say = [&](const std::string& line) {
        // Calling an empty std::function throws, so a caller without a log is served here.
        if (log) {
            log(line);
        }
    };
    for (const SchemaMigration& migration : migrations) {
        // With current at 2, steps 1 to 4 run only 3 and 4.
        if (migration.version <= current) {
            continue;
        }
        const std::string step = "version " + std::to_string(migration.version) + " (" +
                                 std::string(migration.description) + ")";
        say("schema: " + std::string(engine) + " store at version " + std::to_string(current) +
            ", applying " + step + "...");
        const auto start = std::chrono::steady_clock::now();
        apply(migration);
        char took[32];
        std::snprintf(
            took, sizeof took, "%.1f s",
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        say("schema: " + step + " applied in " + took);
        // The next log line names this version, and a repeated or lower one later in the list is
        // skipped.
        current = migration.version;
    }
}

}  // namespace server
