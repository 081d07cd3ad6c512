/*
 * Keeps typed preferences in one SQLite table, holding changes in _pending until Flush writes them
 * in one transaction. Opening takes the instance lock, then checks the file's integrity and
 * schema. Depending on the Verdict it uses the file, works from an in-memory copy, or moves the
 * file aside and reads what is left into a fresh one; failing these, the store starts empty in
 * memory. Reads look in _pending before the database, so a change shows before it is saved. A
 * store working from a copy remembers what the file held (_onDisk) and which keys changed since
 * (_changedHere), and RetrySaving needs both to go over to the file.
 */
#include "engine/PreferenceStore.h"

#include "engine/InstanceLock.h"
#include "engine/Log.h"
#include "engine/PersistentFiles.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <initializer_list>
#include <limits>
#include <stdexcept>
#include <system_error>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

namespace {

namespace fs = std::filesystem;

// The value column has no declared type, so SQLite keeps each value in the storage class it was
// written with: INTEGER for ints, REAL for floats, TEXT for strings. The text is the one SQLite
// keeps in its schema, which is how a file of another shape is told apart.
constexpr const char* TABLE_SQL = "CREATE TABLE preferences (key TEXT PRIMARY KEY NOT NULL, value)";
// The name SQLite itself gives the index behind the table's PRIMARY KEY; CheckShape expects
// exactly this one.
constexpr const char* KEY_INDEX = "sqlite_autoindex_preferences_1";
constexpr const char* SELECT_SQL = "SELECT value FROM preferences WHERE key = ?1";
// One statement covers both new and existing keys: on a conflict, excluded.value is the value that
// the insert tried to write.
constexpr const char* UPSERT_SQL =
    "INSERT INTO preferences (key, value) VALUES (?1, ?2) "
    "ON CONFLICT (key) DO UPDATE SET value = excluded.value";
constexpr const char* DELETE_SQL = "DELETE FROM preferences WHERE key = ?1";

// Bounds on reading entries out of a damaged file: a real store holds a few dozen.
constexpr int MAX_RECOVERED_ENTRIES = 100000;
constexpr int MAX_RECOVERY_PROGRESS_CALLS = 20000;  // of 1000 virtual machine steps each

// The verdict decides what OpenFile does with the file: Busy leads to an in-memory copy, Broken to
// moving it aside, Unusable to leaving it alone and keeping preferences in memory.
enum class Verdict {
    Healthy,
    Busy,      // another program holds a lock on the file
    Broken,    // not a store: damaged, or another program's database
    Unusable,  // cannot be opened here (permissions, disk): nothing is wrong with its content
};

struct Finding {
    Verdict verdict;
    std::string why;
};

Verdict VerdictOf(int resultCode) {
    // The low byte is the primary result code; extended codes add detail above it.
    // SQLITE_BUSY_SNAPSHOT is 517, and 517 & 0xff is 5, SQLITE_BUSY.
    switch (resultCode & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return Verdict::Busy;
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_FORMAT:
        case SQLITE_ERROR:
        case SQLITE_SCHEMA:
        case SQLITE_RANGE:
        case SQLITE_MISMATCH:
        case SQLITE_CONSTRAINT:
            return Verdict::Broken;
        // Unlisted codes, such as I/O or permission errors, say nothing about the content, so they
        // must not lead to the file being moved aside.
        default:
            return Verdict::Unusable;
    }
}

Finding Failure(sqlite3* db, int resultCode) {
    // The message belongs to the latest call on the connection, so this has to run before another
    // call replaces it.
    return {VerdictOf(resultCode), sqlite3_errmsg(db)};
}

// Resets a statement when leaving the scope that stepped it, so no read stays open.
class StatementReset {
public:
    explicit StatementReset(sqlite3_stmt* statement) : _statement(statement) {}
    // Runs on every way out of the scope, early returns included. Clearing the bindings also drops
    // the key and value of this use, so the next one starts with none.
    ~StatementReset() {
        sqlite3_reset(_statement);
        sqlite3_clear_bindings(_statement);
    }
    StatementReset(const StatementReset&) = delete;
    StatementReset& operator=(const StatementReset&) = delete;

private:
    sqlite3_stmt* _statement;
};

std::string ColumnText(sqlite3_stmt* statement, int column) {
    // The text is asked for before its byte count, so the count is that of the UTF-8 form. Using
    // the count keeps text with embedded zero bytes whole; SQL NULL becomes an empty string.
    const unsigned char* text = sqlite3_column_text(statement, column);
    return text != nullptr
               ? std::string(reinterpret_cast<const char*>(text),
                             static_cast<size_t>(sqlite3_column_bytes(statement, column)))
               : std::string();
}

sqlite3* OpenConnection(const std::string& file, int flags, int busyTimeoutMs, std::string& error,
                        bool forRecovery = false) {
    sqlite3* db = nullptr;
    int result = sqlite3_open_v2(file.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (result != SQLITE_OK) {
        // SQLite usually hands back a connection even when opening fails. It carries the message
        // and must still be closed; only a failed allocation leaves it null.
        error = db != nullptr ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, busyTimeoutMs);
    // The file may come from anywhere: no schema-defined code runs, no schema edits. Reading
    // what is left of a damaged file (read-only) needs the schema to be taken as it is, even when
    // the file is shorter than its header says.
    if (forRecovery) {
        sqlite3_exec(db, "PRAGMA writable_schema = ON", nullptr, nullptr, nullptr);
    } else {
        sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    // Makes SQLite check the cells of a page as it is loaded, so damage shows up as an error
    // nearer its source.
    sqlite3_exec(db, "PRAGMA cell_size_check = ON", nullptr, nullptr, nullptr);
    // FULL: a committed Flush is on disk before Flush returns.
    sqlite3_exec(db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    return db;
}

Finding QuickCheck(sqlite3* db) {
    sqlite3_stmt* check = nullptr;
    // quick_check leaves out the comparison of index content with the tables, which makes it
    // cheaper than integrity_check at each start.
    int result = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr);
    if (result != SQLITE_OK) {
        return Failure(db, result);
    }
    Finding finding{Verdict::Healthy, ""};
    result = sqlite3_step(check);
    if (result == SQLITE_ROW) {
        // A sound database answers with the single row "ok"; otherwise the first row already
        // describes a problem, and one is enough for the verdict.
        std::string answer = ColumnText(check, 0);
        if (answer != "ok") {
            finding = {Verdict::Broken, "integrity check: " + answer};
        }
    } else {
        // An error in the step itself, such as a lock held by another program, is classified by
        // its code and not taken for damage.
        finding = Failure(db, result);
    }
    sqlite3_finalize(check);
    return finding;
}

// The schema must be exactly the store's table and its key index; an empty database gets them.
Finding CheckShape(sqlite3* db) {
    sqlite3_stmt* schema = nullptr;
    int result =
        sqlite3_prepare_v2(db, "SELECT type, name, sql FROM sqlite_schema", -1, &schema, nullptr);
    if (result != SQLITE_OK) {
        return Failure(db, result);
    }
    bool hasTable = false;
    bool hasIndex = false;
    Finding finding{Verdict::Healthy, ""};
    while ((result = sqlite3_step(schema)) == SQLITE_ROW) {
        std::string type = ColumnText(schema, 0);
        std::string name = ColumnText(schema, 1);
        // The type is asked for before ColumnText, because reading a column as text may convert it
        // and leave its type undefined. The key index made by SQLite has NULL here, unlike one
        // made by a CREATE INDEX.
        bool sqlIsNull = sqlite3_column_type(schema, 2) == SQLITE_NULL;
        std::string sql = ColumnText(schema, 2);
        if (type == "table" && name == "preferences" && sql == TABLE_SQL && !hasTable) {
            hasTable = true;
        } else if (type == "index" && name == KEY_INDEX && sqlIsNull && !hasIndex) {
            hasIndex = true;
        } else {
            // One unknown object is enough: a file with an extra table, view or trigger, or with
            // other SQL for the preferences table, is refused as a whole.
            finding = {Verdict::Broken, "not a preference store: it holds the " + type + " " +
                                            name + (sql.empty() ? "" : " (" + sql + ")")};
            break;
        }
    }
    // After the break above, result is still SQLITE_ROW; the verdict is tested first so that this
    // does not replace the finding.
    if (finding.verdict == Verdict::Healthy && result != SQLITE_DONE) {
        finding = Failure(db, result);
    }
    // The query is finished before the table is created below, so no read is open on the schema
    // while it changes.
    sqlite3_finalize(schema);
    if (finding.verdict != Verdict::Healthy) {
        return finding;
    }
    if (!hasTable && !hasIndex) {
        // Neither object exists, so the database is empty. This one statement also creates the key
        // index, through PRIMARY KEY.
        result = sqlite3_exec(db, TABLE_SQL, nullptr, nullptr, nullptr);
        return result == SQLITE_OK ? finding : Failure(db, result);
    }
    if (!hasTable || !hasIndex) {
        return {Verdict::Broken, "not a preference store: its table or key index is missing"};
    }
    return finding;
}

sqlite3_stmt* Prepare(sqlite3* db, const char* sql, std::string& error) {
    sqlite3_stmt* statement = nullptr;
    // The PERSISTENT flag tells SQLite that the statement will be kept and used many times, as the
    // store's three are.
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) !=
        SQLITE_OK) {
        error = sqlite3_errmsg(db);
        return nullptr;
    }
    return statement;
}

// SQLite calls this every 1000 steps, and a non-zero answer interrupts the running statement. The
// limit of 20000 calls allows about 20 million steps, counted over all the statements of the
// connection; the entries read until then are kept.
int StopRecovery(void* calls) {
    return ++*static_cast<int*>(calls) > MAX_RECOVERY_PROGRESS_CALLS ? 1 : 0;
}

// Only the member matching type is filled; the others keep their defaults.
struct Entry {
    std::string key;
    int type = SQLITE_NULL;
    sqlite3_int64 integer = 0;
    double real = 0;
    std::string text;
};

// Every entry of the file's preferences table that can still be read, in table order (not through
// its index, which may be the damaged part), up to the first damaged page. Reads only a real table,
// never a view of another program's making.
std::vector<Entry> ReadableEntries(const fs::path& file, int busyTimeoutMs) {
    std::vector<Entry> entries;
    std::string error;
    sqlite3* db = OpenConnection(file.string(), SQLITE_OPEN_READONLY, busyTimeoutMs, error, true);
    if (db == nullptr) {
        return entries;
    }
    int calls = 0;
    sqlite3_progress_handler(db, 1000, StopRecovery, &calls);
    sqlite3_stmt* isTable = nullptr;
    bool readable = false;
    if (sqlite3_prepare_v2(db,
                           "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND "
                           "name = 'preferences'",
                           -1, &isTable, nullptr) == SQLITE_OK) {
        readable = sqlite3_step(isTable) == SQLITE_ROW;
    }
    sqlite3_finalize(isTable);
    sqlite3_stmt* rows = nullptr;
    if (readable && sqlite3_prepare_v2(db, "SELECT key, value FROM main.preferences NOT INDEXED",
                                       -1, &rows, nullptr) == SQLITE_OK) {
        // Anything but a row ends the loop, be it the end of the table, a damaged page or the
        // interrupt from StopRecovery. The rows already collected are still returned.
        while (entries.size() < static_cast<size_t>(MAX_RECOVERED_ENTRIES) &&
               sqlite3_step(rows) == SQLITE_ROW) {
            // A damaged or foreign table can hold keys that are not text. Such rows are skipped
            // and the reading goes on.
            if (sqlite3_column_type(rows, 0) != SQLITE_TEXT) {
                continue;
            }
            Entry entry;
            entry.key = ColumnText(rows, 0);
            entry.type = sqlite3_column_type(rows, 1);
            if (entry.type == SQLITE_INTEGER) {
                entry.integer = sqlite3_column_int64(rows, 1);
            } else if (entry.type == SQLITE_FLOAT) {
                entry.real = sqlite3_column_double(rows, 1);
            } else if (entry.type == SQLITE_TEXT) {
                entry.text = ColumnText(rows, 1);
            } else {
                // Blobs and nulls have no counterpart in Value, so callers can treat an entry that
                // is neither integer nor float as text.
                continue;
            }
            entries.push_back(std::move(entry));
        }
    }
    sqlite3_finalize(rows);
    sqlite3_close(db);
    return entries;
}

std::string Timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    // The largest unit comes first and each field has a fixed width, so sorting the names as text
    // sorts them by time.
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

constexpr const char* COMPANIONS[] = {"-journal", "-wal", "-shm"};

fs::path WithSuffix(const fs::path& file, const std::string& suffix) {
    fs::path result = file;
    // Appends to the whole name, where replace_extension would cut off an existing extension.
    // "a.db" with "-wal" becomes "a.db-wal", the name SQLite uses.
    result += suffix;
    return result;
}

// Removes the oldest set-aside copies beyond the limit (names sort by their timestamps).
void PruneSetAsideCopies(const fs::path& file) {
    std::error_code ignored;
    const std::string prefix = file.filename().string() + ".corrupt-";
    std::vector<fs::path> copies;
    for (const fs::directory_entry& entry :
         fs::directory_iterator(file.parent_path().empty() ? "." : file.parent_path(), ignored)) {
        std::string name = entry.path().filename().string();
        bool isCompanion = false;
        for (const char* suffix : COMPANIONS) {
            std::string s = suffix;
            // Companions share the prefix but do not count as copies of their own; they are
            // removed along with the copy they belong to.
            isCompanion |=
                name.size() > s.size() && name.compare(name.size() - s.size(), s.size(), s) == 0;
        }
        if (name.rfind(prefix, 0) == 0 && !isCompanion) {
            copies.push_back(entry.path());
        }
    }
    std::sort(copies.begin(), copies.end());
    // With a limit of 3 and 5 copies, the test holds for i = 0 and 1, so the two oldest go. The
    // sum on the left avoids an unsigned subtraction that would wrap when there are fewer copies
    // than the limit.
    for (size_t i = 0; i + PreferenceStore::MAX_SET_ASIDE_COPIES < copies.size(); ++i) {
        fs::remove(copies[i], ignored);
        for (const char* suffix : COMPANIONS) {
            fs::remove(WithSuffix(copies[i], suffix), ignored);
        }
    }
}

// Renames the file (with its journal) to a new timestamped copy; empty when it cannot.
fs::path SetAside(const fs::path& file) {
    std::error_code error;
    // A sequence number after the time keeps names in the order the copies were made, within one
    // second too: the next number after the highest copy of that second.
    const std::string stamp = ".corrupt-" + Timestamp() + "-";
    const std::string prefix = file.filename().string() + stamp;
    int next = 1;
    for (const fs::directory_entry& entry :
         fs::directory_iterator(file.parent_path().empty() ? "." : file.parent_path(), error)) {
        std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) == 0) {
            // atoi stops at the first non-digit, so a companion such as "02-journal" counts as 2
            // as well. When 02 is the highest found, the next copy is 03; with none it is 01.
            next = std::max(next, std::atoi(name.c_str() + prefix.size()) + 1);
        }
    }
    char sequence[16];
    std::snprintf(sequence, sizeof sequence, "%02d", next);
    fs::path aside = WithSuffix(file, stamp + sequence);
    fs::rename(file, aside, error);
    if (error) {
        return {};
    }
    // The journals have to follow the file. Left under the old name, they could be applied by
    // SQLite to the fresh database created there. The -shm file is only an index of the WAL that
    // SQLite can rebuild, so it is dropped.
    for (const char* suffix : COMPANIONS) {
        std::error_code ignored;
        if (fs::exists(WithSuffix(file, suffix), ignored)) {
            if (std::string(suffix) == "-shm") {
                fs::remove(WithSuffix(file, suffix), ignored);
            } else {
                fs::rename(WithSuffix(file, suffix), WithSuffix(aside, suffix), ignored);
            }
        }
    }
    PruneSetAsideCopies(file);
    return aside;
}

// Every entry of a healthy store, by key.
std::map<std::string, std::optional<std::variant<std::int64_t, double, std::string>>> StoredEntries(
    sqlite3* db) {
    // The same type as _onDisk, so RetrySaving can compare the two maps directly. The comparison
    // includes the type: integer 1 and real 1.0 differ.
    std::map<std::string, std::optional<std::variant<std::int64_t, double, std::string>>> entries;
    sqlite3_stmt* rows = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, value FROM preferences", -1, &rows, nullptr) !=
        SQLITE_OK) {
        return entries;
    }
    while (sqlite3_step(rows) == SQLITE_ROW) {
        const std::string key = ColumnText(rows, 0);
        switch (sqlite3_column_type(rows, 1)) {
            case SQLITE_INTEGER:
                entries[key] = std::int64_t{sqlite3_column_int64(rows, 1)};
                break;
            case SQLITE_FLOAT:
                entries[key] = sqlite3_column_double(rows, 1);
                break;
            case SQLITE_TEXT:
                entries[key] = ColumnText(rows, 1);
                break;
            default:
                break;  // not read at the start either
        }
    }
    sqlite3_finalize(rows);
    return entries;
}

void CloseStatements(std::initializer_list<sqlite3_stmt*> statements) {
    for (sqlite3_stmt* statement : statements) {
        // Finalizing a null statement does nothing, so callers may pass a set that was only partly
        // prepared.
        sqlite3_finalize(statement);
    }
}

}  // namespace

std::filesystem::path PreferenceStore::DefaultDirectory() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored. With HOME=/home/player and no usable XDG_DATA_HOME the
    // result is /home/player/.local/share/quoxle; without HOME the path starts at the working
    // directory.
    if (dataHome != nullptr && dataHome[0] == '/') {
        return std::filesystem::path(dataHome) / "quoxle";
    }
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home != nullptr && home[0] != '\0' ? home : ".") / ".local" /
           "share" / "quoxle";
}

std::unique_ptr<PreferenceStore> PreferenceStore::OpenFile(const std::filesystem::path& file) {
    return OpenFile(file, OpenOptions{});
}

std::unique_ptr<PreferenceStore> PreferenceStore::OpenFile(const std::filesystem::path& file,
                                                           const OpenOptions& options) {
    std::error_code ignored;
    if (file.has_parent_path()) {
        fs::create_directories(file.parent_path(), ignored);
    }
    bool otherInstance = false;
    // Taken before the database is opened, so another running instance is noticed before anything
    // here could write to the file. A negative lock without otherInstance does not stop the
    // opening.
    int lock = InstanceLock::Take(file, otherInstance);
    if (otherInstance) {
        Log::Warning("Preference store " + file.string() +
                     " is in use by another running instance of the game: this one starts from "
                     "what that one saved and saves nothing");
        return OpenSnapshot(file, options.busyTimeoutMs, -1);
    }

    // Asked before OpenConnection, whose CREATE flag can make the file. Only a file that was there
    // before is worth setting aside.
    const bool existed = fs::exists(file, ignored);
    std::string error;
    sqlite3* db = OpenConnection(file.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                 options.busyTimeoutMs, error);
    // This is the finding that stands when there is no connection at all.
    Finding finding{Verdict::Unusable, error};
    if (db != nullptr) {
        finding = QuickCheck(db);
        if (finding.verdict == Verdict::Healthy) {
            finding = CheckShape(db);
        }
        if (finding.verdict == Verdict::Healthy) {
            // From here the store owns the connection and the lock, and its destructor closes and
            // releases them; the other branch has to close db itself.
            auto store =
                std::unique_ptr<PreferenceStore>(new PreferenceStore(db, file, true, lock));
            if (store->_select != nullptr) {
                return store;
            }
            // The message is copied before the store goes. Its destructor closes the connection at
            // the end of this block, so the file is no longer open when it is renamed below.
            finding = {Verdict::Broken, store->_prepareError};
            store->_instanceLock = -1;  // kept for the fresh store below
        } else {
            sqlite3_close(db);
        }
    }

    if (finding.verdict == Verdict::Busy) {
        Log::Warning("Preference store " + file.string() + " is locked by another program (" +
                     finding.why + ", waited " + std::to_string(options.busyTimeoutMs) +
                     " ms): it is left as it is, this run saves nothing");
        // The lock is given back because this run is not writing to the file; RetrySaving takes it
        // again.
        if (lock >= 0) {
            InstanceLock::Release(lock);
        }
        return OpenSnapshot(file, options.busyTimeoutMs, -1);
    }
    // Only damaged or foreign content is moved. A file that merely cannot be opened stays where it
    // is, and so does anything that is not a regular file, such as a directory.
    if (finding.verdict == Verdict::Broken && existed && fs::is_regular_file(file, ignored)) {
        fs::path aside = SetAside(file);
        if (!aside.empty()) {
            std::vector<Entry> recovered = ReadableEntries(aside, options.busyTimeoutMs);
            // The old name is free after the rename, so this starts an empty database, and
            // CheckShape then creates the table in it.
            db = OpenConnection(file.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                options.busyTimeoutMs, error);
            Finding fresh = db != nullptr ? CheckShape(db) : Finding{Verdict::Unusable, error};
            if (fresh.verdict == Verdict::Healthy) {
                auto store =
                    std::unique_ptr<PreferenceStore>(new PreferenceStore(db, file, true, lock));
                if (store->_select != nullptr) {
                    // The entries go straight into _pending, so the Flush below writes them in a
                    // single transaction. If it fails they stay pending and can still be read.
                    for (Entry& entry : recovered) {
                        if (entry.type == SQLITE_INTEGER) {
                            store->_pending[entry.key] = Value(std::int64_t{entry.integer});
                        } else if (entry.type == SQLITE_FLOAT) {
                            store->_pending[entry.key] = Value(entry.real);
                        } else {
                            store->_pending[entry.key] = Value(std::move(entry.text));
                        }
                    }
                    store->Flush();
                    Log::Warning("Preference store " + file.string() + " could not be used (" +
                                 finding.why + "); moved to " + aside.string() + ", " +
                                 std::to_string(recovered.size()) +
                                 " entries read from it into a fresh store");
                    return store;
                }
                // The lock is released further down, so the store must not release it too when it
                // is destroyed.
                store->_instanceLock = -1;
                fresh = {Verdict::Unusable, store->_prepareError};
            } else if (db != nullptr) {
                sqlite3_close(db);
            }
            finding.why += "; moved to " + aside.string() + " but no fresh store: " + fresh.why;
        } else {
            finding.why += "; it cannot be moved aside";
        }
    }
    if (lock >= 0) {
        InstanceLock::Release(lock);
    }
    Log::Warning("Preference store " + file.string() + " cannot be opened (" + finding.why +
                 "); preferences are kept in memory for this run only");
    return OpenInMemory();
}

std::unique_ptr<PreferenceStore> PreferenceStore::OpenSnapshot(const std::filesystem::path& file,
                                                               int busyTimeoutMs,
                                                               int instanceLock) {
    std::unique_ptr<PreferenceStore> store = OpenInMemory();
    store->_instanceLock = instanceLock;
    for (Entry& entry : ReadableEntries(file, busyTimeoutMs)) {
        if (entry.type == SQLITE_INTEGER) {
            store->_pending[entry.key] = Value(std::int64_t{entry.integer});
        } else if (entry.type == SQLITE_FLOAT) {
            store->_pending[entry.key] = Value(entry.real);
        } else {
            store->_pending[entry.key] = Value(std::move(entry.text));
        }
    }
    // Copied before Flush, which empties _pending once it has written it. RetrySaving compares
    // this with the file to see whether someone else has saved since.
    store->_onDisk = store->_pending;
    // Writes to the in-memory database only; the file itself was opened read-only and is not
    // changed.
    store->Flush();
    store->_snapshotOf = file;
    store->_busyTimeoutMs = busyTimeoutMs;
    return store;
}

std::unique_ptr<PreferenceStore> PreferenceStore::OpenInMemory() {
    std::string error;
    sqlite3* db = OpenConnection(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, 0, error);
    // A new in-memory database is empty, so CheckShape creates the table here.
    Finding finding = db != nullptr ? CheckShape(db) : Finding{Verdict::Unusable, error};
    if (finding.verdict == Verdict::Healthy) {
        auto store =
            std::unique_ptr<PreferenceStore>(new PreferenceStore(db, ":memory:", false, -1));
        if (store->_select != nullptr) {
            return store;
        }
        finding.why = store->_prepareError;
    } else if (db != nullptr) {
        sqlite3_close(db);
    }
    // This is the last fallback, so there is nothing left to return; callers of OpenFile can meet
    // this exception too.
    throw std::runtime_error("cannot open an in-memory preference store: " + finding.why);
}

PreferenceStore::PreferenceStore(sqlite3* db, std::filesystem::path file, bool saving,
                                 int instanceLock)
    : _db(db), _file(std::move(file)), _saving(saving), _instanceLock(instanceLock) {
    sqlite3_stmt* select = Prepare(_db, SELECT_SQL, _prepareError);
    // Each statement is prepared only if the one before succeeded, so _prepareError keeps the
    // first cause, and a null remove means that one of the three failed.
    sqlite3_stmt* upsert = select == nullptr ? nullptr : Prepare(_db, UPSERT_SQL, _prepareError);
    sqlite3_stmt* remove = upsert == nullptr ? nullptr : Prepare(_db, DELETE_SQL, _prepareError);
    if (remove == nullptr) {
        // The caller sees a store without statements and tells why from _prepareError.
        CloseStatements({select, upsert});
        return;
    }
    // The members are set together or not at all, so testing _select alone tells whether the store
    // can be used.
    _select = select;
    _upsert = upsert;
    _delete = remove;
}

PreferenceStore::~PreferenceStore() {
    // Flush does nothing while a group is open, so the depth is cleared to let this last one
    // through.
    _groupDepth = 0;
    if (_select != nullptr) {
        Flush();
        // A store working from a copy gets one last chance to put its changes into the file, in
        // case the other program has finished by now.
        if (CanRetrySaving() && !_changedHere.empty()) {
            RetrySaving();
        }
        if (HasPendingChanges() && _saving) {
            Log::Warning("Preference store " + _file.string() + ": " +
                         std::to_string(_pending.size()) + " changes could not be saved");
        }
    }
    // The order matters: sqlite3_close refuses to close a connection that still has statements,
    // and the lock goes last so that another instance cannot take it while this connection is
    // open.
    CloseStatements({_select, _upsert, _delete});
    sqlite3_close(_db);
    InstanceLock::Release(_instanceLock);
}

PreferenceStore::FlushGroup::~FlushGroup() {
    // Groups nest, and only the end of the outermost one saves: going from 2 to 1 writes nothing,
    // going from 1 to 0 flushes all the changes together.
    if (--_store->_groupDepth == 0) {
        _store->Flush();
    }
}

std::optional<PreferenceStore::Value> PreferenceStore::Read(const std::string& key) {
    auto pending = _pending.find(key);
    if (pending != _pending.end()) {
        // A pending deletion is an entry without a value. Returning it as it is hides the stored
        // value until the deletion is written.
        return pending->second;
    }
    return ReadStored(key);
}

std::optional<PreferenceStore::Value> PreferenceStore::ReadStored(const std::string& key) {
    // Declared first, so the statement is reset after the value has been copied out, whichever
    // return is taken.
    StatementReset reset(_select);
    sqlite3_bind_text(_select, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    int result = sqlite3_step(_select);
    if (result == SQLITE_ROW) {
        switch (sqlite3_column_type(_select, 0)) {
            case SQLITE_INTEGER:
                return Value(std::int64_t{sqlite3_column_int64(_select, 0)});
            case SQLITE_FLOAT:
                return Value(sqlite3_column_double(_select, 0));
            case SQLITE_TEXT:
                return Value(ColumnText(_select, 0));
            default:
                return Value(std::string());  // a blob or null: present, of no type we read
        }
    }
    // A read error is logged and then treated like a missing key, so the getters fall back to
    // their defaults.
    if (result != SQLITE_DONE) {
        Log::Warning("cannot read preference " + key + ": " + sqlite3_errmsg(_db));
    }
    return std::nullopt;
}

int PreferenceStore::GetInt(const std::string& key, int defaultValue) {
    std::optional<Value> value = Read(key);
    // There is no conversion between types: a value stored as a float or a string gives the
    // default. So does an integer outside the range of int, such as 3000000000 where int has 32
    // bits, instead of being cut down.
    const auto* stored = value ? std::get_if<std::int64_t>(&*value) : nullptr;
    if (stored != nullptr && *stored >= std::numeric_limits<int>::min() &&
        *stored <= std::numeric_limits<int>::max()) {
        return static_cast<int>(*stored);
    }
    return defaultValue;
}

float PreferenceStore::GetFloat(const std::string& key, float defaultValue) {
    std::optional<Value> value = Read(key);
    // SetFloat widens to double without loss, so a float written by it comes back as the same
    // number.
    const auto* stored = value ? std::get_if<double>(&*value) : nullptr;
    return stored != nullptr ? static_cast<float>(*stored) : defaultValue;
}

std::string PreferenceStore::GetString(const std::string& key, const std::string& defaultValue) {
    std::optional<Value> value = Read(key);
    const auto* stored = value ? std::get_if<std::string>(&*value) : nullptr;
    return stored != nullptr ? *stored : defaultValue;
}

std::optional<double> PreferenceStore::GetNumber(const std::string& key) {
    std::optional<Value> value = Read(key);
    if (!value) {
        return std::nullopt;
    }
    if (const auto* integer = std::get_if<std::int64_t>(&*value)) {
        return static_cast<double>(*integer);
    }
    if (const auto* real = std::get_if<double>(&*value)) {
        return *real;
    }
    const std::string& text = std::get<std::string>(*value);
    char* end = nullptr;
    // strtod sets errno on overflow but does not clear it on success, so an old error would
    // otherwise reject a good number.
    errno = 0;
    double number = std::strtod(text.c_str(), &end);
    // The whole text must be a number in range: "2.5" gives 2.5, "2.5x" stops before the x and
    // gives nothing, and "1e999" overflows and gives nothing. The last test also turns away "inf"
    // and "nan", which strtod accepts.
    if (text.empty() || end != text.c_str() + text.size() || errno != 0 || !std::isfinite(number)) {
        return std::nullopt;
    }
    return number;
}

bool PreferenceStore::HasKey(const std::string& key) {
    return Read(key).has_value();
}

void PreferenceStore::Change(const std::string& key, std::optional<Value> value) {
    // Setting what is there already changes nothing, and writes nothing.
    if (Read(key) == value) {
        return;
    }
    if (CanRetrySaving()) {
        // Kept apart from _pending, because Flush empties that into the in-memory copy while
        // RetrySaving still needs to know which keys to carry over.
        _changedHere.insert(key);
    }
    _pending[key] = std::move(value);
}

void PreferenceStore::SetInt(const std::string& key, int value) {
    // Widened to the integer type that Value holds, which is the one GetInt looks for.
    Change(key, Value(std::int64_t{value}));
}

void PreferenceStore::SetFloat(const std::string& key, float value) {
    Change(key, Value(static_cast<double>(value)));
}

void PreferenceStore::SetString(const std::string& key, const std::string& value) {
    Change(key, Value(value));
}

void PreferenceStore::DeleteKey(const std::string& key) {
    Change(key, std::nullopt);
}

void PreferenceStore::Flush() {
    // Inside a group the changes simply wait in _pending; the end of the group calls Flush again.
    if (_groupDepth > 0 || _pending.empty()) {
        return;
    }
    std::vector<std::string> written;
    if (WritePending(written)) {
        for (const std::string& key : written) {
            // Entries are dropped only after the commit. After a failed write they all remain, so
            // reads still see them and the next Flush tries again.
            _pending.erase(key);
        }
        PersistentFiles::Committed();
        if (_flushFailed) {
            _flushFailed = false;
            Log::Info("Preference store " + _file.string() + " saved again");
        }
    }
}

bool PreferenceStore::RetrySaving() {
    if (!CanRetrySaving()) {
        // With nothing to retry, the answer tells whether this store already saves to its file.
        return _saving;
    }
    bool heldElsewhere = false;
    const int lock = InstanceLock::Take(_snapshotOf, heldElsewhere);
    // Without the lock there is no attempt on the file, whether another instance holds it or it
    // could not be taken.
    if (lock < 0) {
        return false;
    }
    // No wait: this runs between frames.
    std::string error;
    sqlite3* db =
        OpenConnection(_snapshotOf.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, 0, error);
    Finding finding = db != nullptr ? QuickCheck(db) : Finding{Verdict::Unusable, error};
    if (finding.verdict == Verdict::Healthy) {
        finding = CheckShape(db);
    }
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    if (finding.verdict == Verdict::Healthy) {
        // The statements go into locals, so the in-memory store stays usable until the file has
        // passed every check.
        select = Prepare(db, SELECT_SQL, error);
        upsert = select != nullptr ? Prepare(db, UPSERT_SQL, error) : nullptr;
        remove = upsert != nullptr ? Prepare(db, DELETE_SQL, error) : nullptr;
    }
    // Whatever another writer saved since this run read the file wins: this run's changes were
    // made on what it read, and writing them would undo that writer's.
    const bool isUnchanged = remove != nullptr && StoredEntries(db) == _onDisk;
    if (!isUnchanged) {
        CloseStatements({select, upsert, remove});
        sqlite3_close(db);
        InstanceLock::Release(lock);
        if (remove != nullptr) {
            // Set only when the file was sound but its entries differ from _onDisk. A file that is
            // still busy or cannot be used leaves the flag as it was.
            _isOverwritten = true;
            Log::Warning("Preference store " + _snapshotOf.string() +
                         " was saved by another writer since this run read it: this run's "
                         "changes are kept in memory only");
        }
        return false;
    }
    // This run's changes, read from the copy, go to the file as one save.
    std::map<std::string, std::optional<Value>> changes;
    for (const std::string& key : _changedHere) {
        // Read still goes to the in-memory copy, so this has to come before that copy is closed. A
        // key deleted in this run reads as empty and is therefore deleted from the file as well.
        changes[key] = Read(key);
    }
    CloseStatements({_select, _upsert, _delete});
    sqlite3_close(_db);
    // From here the store works on the file: connection, statements, path, lock and _saving change
    // over together, so that the destructor later closes and releases the right ones.
    _db = db;
    _select = select;
    _upsert = upsert;
    _delete = remove;
    _file = _snapshotOf;
    _snapshotOf.clear();
    _instanceLock = lock;
    _saving = true;
    _pending = std::move(changes);
    _changedHere.clear();
    Log::Info("Preference store " + _file.string() + " is free again: this run saves to it");
    // Inside an open group this writes nothing yet. The changes stay in _pending until the group
    // ends, and true is returned all the same: the store now belongs to the file, whether or not
    // this write succeeded.
    Flush();
    return true;
}

bool PreferenceStore::WritePending(std::vector<std::string>& written) {
    std::string failure;
    // Runs one transaction statement and keeps its text and error in failure for the warning
    // below.
    auto run = [&](const char* sql) {
        char* error = nullptr;
        if (sqlite3_exec(_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
            failure = std::string(sql) + ": " + (error != nullptr ? error : sqlite3_errmsg(_db));
            sqlite3_free(error);
            return false;
        }
        return true;
    };
    // IMMEDIATE takes the write lock at the start, so a lock held by another program shows up
    // before any row is written.
    bool isWritten = run("BEGIN IMMEDIATE");
    for (auto it = _pending.begin(); isWritten && it != _pending.end(); ++it) {
        const std::string& key = it->first;
        sqlite3_stmt* statement = it->second ? _upsert : _delete;
        // Lives for one turn of the loop, so the statement is reset before its next use and before
        // COMMIT.
        StatementReset reset(statement);
        sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        if (it->second) {
            // Binding by the held type makes SQLite store an INTEGER, REAL or TEXT, which
            // ReadStored later uses to pick the type again.
            std::visit(
                [&](const auto& value) {
                    using T = std::decay_t<decltype(value)>;
                    if constexpr (std::is_same_v<T, std::int64_t>) {
                        sqlite3_bind_int64(statement, 2, value);
                    } else if constexpr (std::is_same_v<T, double>) {
                        sqlite3_bind_double(statement, 2, value);
                    } else {
                        sqlite3_bind_text(statement, 2, value.data(),
                                          static_cast<int>(value.size()), SQLITE_TRANSIENT);
                    }
                },
                *it->second);
        }
        if (sqlite3_step(statement) != SQLITE_DONE) {
            failure = "writing " + key + ": " + sqlite3_errmsg(_db);
            isWritten = false;
        }
        written.push_back(key);
    }
    isWritten = isWritten && run("COMMIT");
    if (!isWritten) {
        // The list may name rows whose transaction did not commit. Emptying it keeps the caller
        // from taking them for saved.
        written.clear();
        // Zero means that a transaction is still open. After a failed BEGIN there is none, and
        // some errors, such as a full disk, make SQLite roll back by itself.
        if (sqlite3_get_autocommit(_db) == 0) {
            sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        // Warns once for a series of failures; Flush clears the flag at the next success and logs
        // that saving works again.
        if (!_flushFailed) {
            Log::Warning("Preference store " + _file.string() + " cannot be saved (" + failure +
                         "): the changes are kept and saved at the next try");
        }
        _flushFailed = true;
    }
    return isWritten;
}

}  // namespace engine
