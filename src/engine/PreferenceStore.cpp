#include "engine/PreferenceStore.h"

#include "engine/Log.h"

#include <sqlite3.h>

#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <system_error>

namespace engine {

namespace {

// The value column has no declared type, so SQLite keeps each value in the storage class it was
// written with: INTEGER for ints, REAL for floats, TEXT for strings.
constexpr const char* SCHEMA =
    "CREATE TABLE IF NOT EXISTS preferences (key TEXT PRIMARY KEY NOT NULL, value)";

// Resets a statement when leaving the scope that stepped it, so no read stays open.
class StatementReset {
public:
    explicit StatementReset(sqlite3_stmt* statement) : _statement(statement) {}
    ~StatementReset() {
        sqlite3_reset(_statement);
        sqlite3_clear_bindings(_statement);
    }
    StatementReset(const StatementReset&) = delete;
    StatementReset& operator=(const StatementReset&) = delete;

private:
    sqlite3_stmt* _statement;
};

bool IsHealthy(sqlite3* db) {
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr) != SQLITE_OK) {
        return false;
    }
    bool healthy =
        sqlite3_step(check) == SQLITE_ROW &&
        std::string(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok";
    sqlite3_finalize(check);
    // A database of another program may hold a "preferences" table of another shape.
    return healthy && sqlite3_exec(db, SCHEMA, nullptr, nullptr, nullptr) == SQLITE_OK &&
           sqlite3_exec(db, "SELECT key, value FROM preferences LIMIT 0", nullptr, nullptr,
                        nullptr) == SQLITE_OK;
}

}  // namespace

std::filesystem::path PreferenceStore::DefaultDirectory() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome != nullptr && dataHome[0] == '/') {
        return std::filesystem::path(dataHome) / "quoxle";
    }
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home != nullptr && home[0] != '\0' ? home : ".") / ".local" /
           "share" / "quoxle";
}

sqlite3* PreferenceStore::OpenDatabase(const std::filesystem::path& file, std::string& error) {
    sqlite3* db = nullptr;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(file.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        error = db != nullptr ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 2000);
    // FULL: a committed Flush is on disk before Flush returns.
    sqlite3_exec(db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    if (!IsHealthy(db)) {
        error = sqlite3_errmsg(db);
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

std::unique_ptr<PreferenceStore> PreferenceStore::OpenFile(const std::filesystem::path& file) {
    std::error_code ignored;
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path(), ignored);
    }
    std::string error;
    sqlite3* db = OpenDatabase(file, error);
    if (db == nullptr && std::filesystem::exists(file, ignored)) {
        std::filesystem::path aside = file;
        aside += ".corrupt";
        Log::Warning("Preference store " + file.string() + " is unreadable (" + error +
                     "); moved to " + aside.string() + ", starting with empty preferences");
        std::filesystem::rename(file, aside, ignored);
        for (const char* suffix : {"-journal", "-wal", "-shm"}) {
            std::filesystem::path companion = file;
            companion += suffix;
            std::filesystem::remove(companion, ignored);
        }
        db = OpenDatabase(file, error);
    }
    if (db == nullptr) {
        Log::Warning("Preference store " + file.string() + " cannot be opened (" + error +
                     "); preferences are kept in memory for this run only");
        return OpenInMemory();
    }
    return std::unique_ptr<PreferenceStore>(new PreferenceStore(db, file));
}

std::unique_ptr<PreferenceStore> PreferenceStore::OpenInMemory() {
    std::string error;
    sqlite3* db = OpenDatabase(":memory:", error);
    if (db == nullptr) {
        throw std::runtime_error("cannot open an in-memory preference store: " + error);
    }
    return std::unique_ptr<PreferenceStore>(new PreferenceStore(db, ":memory:"));
}

PreferenceStore::PreferenceStore(sqlite3* db, std::filesystem::path file)
    : _db(db), _file(std::move(file)) {
    _select = Prepare("SELECT value FROM preferences WHERE key = ?1");
    _upsert = Prepare(
        "INSERT INTO preferences (key, value) VALUES (?1, ?2) "
        "ON CONFLICT (key) DO UPDATE SET value = excluded.value");
    _delete = Prepare("DELETE FROM preferences WHERE key = ?1");
    if (_select == nullptr || _upsert == nullptr || _delete == nullptr) {
        std::string error = sqlite3_errmsg(_db);
        sqlite3_finalize(_select);
        sqlite3_finalize(_upsert);
        sqlite3_finalize(_delete);
        sqlite3_close(_db);
        throw std::runtime_error("cannot prepare the preference store: " + error);
    }
}

PreferenceStore::~PreferenceStore() {
    Flush();
    sqlite3_finalize(_select);
    sqlite3_finalize(_upsert);
    sqlite3_finalize(_delete);
    sqlite3_close(_db);
}

sqlite3_stmt* PreferenceStore::Prepare(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) !=
        SQLITE_OK) {
        return nullptr;
    }
    return statement;
}

void PreferenceStore::ReadRow(const std::string& key,
                              const std::function<void(sqlite3_stmt*)>& read) {
    StatementReset reset(_select);
    sqlite3_bind_text(_select, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    int result = sqlite3_step(_select);
    if (result == SQLITE_ROW) {
        read(_select);
    } else if (result != SQLITE_DONE) {
        Log::Warning("cannot read preference " + key + ": " + sqlite3_errmsg(_db));
    }
}

int PreferenceStore::GetInt(const std::string& key, int defaultValue) {
    int value = defaultValue;
    ReadRow(key, [&](sqlite3_stmt* row) {
        if (sqlite3_column_type(row, 0) == SQLITE_INTEGER) {
            sqlite3_int64 stored = sqlite3_column_int64(row, 0);
            if (stored >= std::numeric_limits<int>::min() &&
                stored <= std::numeric_limits<int>::max()) {
                value = static_cast<int>(stored);
            }
        }
    });
    return value;
}

float PreferenceStore::GetFloat(const std::string& key, float defaultValue) {
    float value = defaultValue;
    ReadRow(key, [&](sqlite3_stmt* row) {
        if (sqlite3_column_type(row, 0) == SQLITE_FLOAT) {
            value = static_cast<float>(sqlite3_column_double(row, 0));
        }
    });
    return value;
}

std::string PreferenceStore::GetString(const std::string& key, const std::string& defaultValue) {
    std::string value = defaultValue;
    ReadRow(key, [&](sqlite3_stmt* row) {
        if (sqlite3_column_type(row, 0) == SQLITE_TEXT) {
            const unsigned char* text = sqlite3_column_text(row, 0);
            value.assign(reinterpret_cast<const char*>(text),
                         static_cast<size_t>(sqlite3_column_bytes(row, 0)));
        }
    });
    return value;
}

bool PreferenceStore::HasKey(const std::string& key) {
    bool found = false;
    ReadRow(key, [&](sqlite3_stmt*) { found = true; });
    return found;
}

void PreferenceStore::SetInt(const std::string& key, int value) {
    Write(key, [value](sqlite3_stmt* statement) { sqlite3_bind_int64(statement, 2, value); });
}

void PreferenceStore::SetFloat(const std::string& key, float value) {
    Write(key, [value](sqlite3_stmt* statement) {
        sqlite3_bind_double(statement, 2, static_cast<double>(value));
    });
}

void PreferenceStore::SetString(const std::string& key, const std::string& value) {
    Write(key, [&value](sqlite3_stmt* statement) {
        sqlite3_bind_text(statement, 2, value.data(), static_cast<int>(value.size()),
                          SQLITE_TRANSIENT);
    });
}

void PreferenceStore::Write(const std::string& key,
                            const std::function<void(sqlite3_stmt*)>& bindValue) {
    BeginIfNeeded();
    StatementReset reset(_upsert);
    sqlite3_bind_text(_upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    bindValue(_upsert);
    if (sqlite3_step(_upsert) != SQLITE_DONE) {
        Log::Warning("cannot write preference " + key + ": " + sqlite3_errmsg(_db));
    }
}

void PreferenceStore::DeleteKey(const std::string& key) {
    BeginIfNeeded();
    StatementReset reset(_delete);
    sqlite3_bind_text(_delete, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(_delete) != SQLITE_DONE) {
        Log::Warning("cannot delete preference " + key + ": " + sqlite3_errmsg(_db));
    }
}

void PreferenceStore::BeginIfNeeded() {
    if (!_inTransaction) {
        Execute("BEGIN IMMEDIATE");
        _inTransaction = sqlite3_get_autocommit(_db) == 0;
    }
}

void PreferenceStore::Flush() {
    if (_inTransaction) {
        Execute("COMMIT");
        // A commit that failed but left the transaction open is retried by the next Flush.
        _inTransaction = sqlite3_get_autocommit(_db) == 0;
    }
}

bool PreferenceStore::Execute(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        Log::Warning(std::string("preference store: ") + sql +
                     " failed: " + (error != nullptr ? error : "unknown error"));
        sqlite3_free(error);
        return false;
    }
    return true;
}

}  // namespace engine
