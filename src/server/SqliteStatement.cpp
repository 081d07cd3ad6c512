/*
 * Wraps the life of one prepared statement: compile, bind, step through rows, read columns, reset
 * for the next run. SQLite reports failures as result codes plus a message on the connection, and
 * these are turned into StoreError here. A loop that ends with Step returning false has not reset
 * the statement, so Reset must come before new values are bound; Execute does this itself.
 */
#include "server/SqliteStatement.h"

#include <sqlite3.h>

#include "server/LevelStore.h"

namespace server {
namespace {

[[noreturn]] void Fail(sqlite3* db, std::string_view what) {
    throw StoreError("sqlite: " + std::string(what) + ": " + sqlite3_errmsg(db));
}

}  // namespace

SqliteStatement::SqliteStatement(sqlite3* db, std::string_view sql) : _db(db) {
    // The persistent flag tells SQLite the statement will be kept and reused. On failure
    // _statement stays null, so nothing needs finalizing although the destructor will not run.
    if (sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                           &_statement, nullptr) != SQLITE_OK) {
        Fail(db, "prepare");
    }
}

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(_statement);
}

SqliteStatement& SqliteStatement::Bind(int index, long long value) {
    if (sqlite3_bind_int64(_statement, index, value) != SQLITE_OK) {
        Fail(_db, "bind");
    }
    return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, double value) {
    if (sqlite3_bind_double(_statement, index, value) != SQLITE_OK) {
        Fail(_db, "bind");
    }
    return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, std::string_view value) {
    // SQLITE_TRANSIENT makes SQLite copy the text at once, so the caller's buffer may go away
    // before Step.
    if (sqlite3_bind_text(_statement, index, value.data(), static_cast<int>(value.size()),
                          SQLITE_TRANSIENT) != SQLITE_OK) {
        Fail(_db, "bind");
    }
    return *this;
}

bool SqliteStatement::Step() {
    const int result = sqlite3_step(_statement);
    if (result == SQLITE_ROW) {
        return true;
    }
    if (result == SQLITE_DONE) {
        return false;
    }
    // The error code stays on the connection; read it before the reset clears it.
    const std::string message = sqlite3_errmsg(_db);
    // Leaves the statement reusable even though this run failed.
    Reset();
    throw StoreError("sqlite: step: " + message);
}

void SqliteStatement::Reset() {
    sqlite3_reset(_statement);
    sqlite3_clear_bindings(_statement);
}

int SqliteStatement::Execute() {
    while (Step()) {
    }
    // SQLite sets this count when the statement completes, hence the loop to the end first.
    const int changes = sqlite3_changes(_db);
    Reset();
    return changes;
}

long long SqliteStatement::Int(int column) const {
    return sqlite3_column_int64(_statement, column);
}

double SqliteStatement::Real(int column) const {
    return sqlite3_column_double(_statement, column);
}

std::string SqliteStatement::Text(int column) const {
    // Ask for the text before its byte count: the size then refers to the UTF-8 form. A NULL
    // column reads as an empty string; IsNull tells the two apart.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(_statement, column));
    return text == nullptr
               ? std::string()
               : std::string(text,
                             static_cast<std::size_t>(sqlite3_column_bytes(_statement, column)));
}

bool SqliteStatement::IsNull(int column) const {
    return sqlite3_column_type(_statement, column) == SQLITE_NULL;
}

}  // namespace server
