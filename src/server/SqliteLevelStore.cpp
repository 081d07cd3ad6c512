/*
 * Keeps levels, players, ratings and solutions in one SQLite file through statements prepared once
 * per connection. The constructor opens the file, brings the schema up to date and only then
 * prepares the statements, which need the tables. A write such as InsertLevel runs in its own
 * transaction through InWriteTransaction, or joins the one BeginGroup has opened; either way the
 * writer's turn is taken before the database lock. Level reads share one column list and are
 * decoded by ReadLevels. The WAL hook notes the WAL's length after a commit, and AfterGroup
 * decides from it, between groups, when to checkpoint.
 */
#include "server/SqliteLevelStore.h"

#include <sqlite3.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <limits>
#include <map>
#include <string_view>
#include <thread>

#include "server/SqliteSchema.h"

namespace server {
namespace {

// ReadLevels reads these by position, from number at 0 to downloads at 16. A column added, removed
// or moved here must be matched there.
constexpr std::string_view kLevelColumns =
    "number, world_id, nb_rows, nb_cols, goal_matrix, start_matrix, solution, creator_id, "
    "creator_name, created_at, solution_user_id, solution_user_name, solution_date, improved, "
    "rating_sum, rating_count, downloads";

std::string SelectLevels(std::string_view rest) {
    return "SELECT " + std::string(kLevelColumns) + " FROM levels " + std::string(rest);
}

// The list queries, shared by the statements and the index check.
constexpr std::string_view kRecentQuery =
    "WHERE world_id = ?1 ORDER BY number DESC LIMIT ?2 OFFSET ?3";
// The number breaks ties between equal scores, so the order is total and successive pages neither
// repeat nor skip a level while the data stands still.
constexpr std::string_view kTopQuery =
    "WHERE world_id = ?1 ORDER BY top_score DESC, number DESC LIMIT ?2 OFFSET ?3";
constexpr std::string_view kCreatedQuery =
    "WHERE creator_id = ?1 AND world_id = ?2 ORDER BY number DESC LIMIT ?3 OFFSET ?4";
// An unlocked list is a handful of numbers: "+ 0" keeps the planner from walking the world's
// index and has it look each number up by primary key.
constexpr std::string_view kListedQuery =
    "WHERE number IN (SELECT value FROM json_each(?1)) AND world_id + 0 = ?2 "
    "ORDER BY number DESC LIMIT ?3 OFFSET ?4";

// One turn per database file, shared by every connection of the process to it.
std::mutex& WriterTurn(const std::string& path) {
    // Entries are never removed, so the reference a store keeps stays valid. The registry lock
    // guards only the map; it is released on return and is not held while a writer has its turn.
    static std::mutex registryLock;
    static std::map<std::string, std::unique_ptr<std::mutex>> turns;
    std::error_code error;
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(path, error);
    std::lock_guard lock(registryLock);
    // Two spellings of an existing file, such as "levels.db" and "./levels.db", resolve to one key
    // and so to one mutex. When the path cannot be resolved, its text as given is the key.
    auto& turn = turns[error ? path : canonical.string()];
    if (!turn) {
        turn = std::make_unique<std::mutex>();
    }
    return *turn;
}

// How long a writer waits for the database lock before the request is answered 503.
constexpr int kBusyTimeoutMs = 5000;
// WAL frames from which checkpoints run beside the writer.
constexpr int kCheckpointFrames = 1000;
// How long the writer waits, at most, for readers before it has the WAL start over.
constexpr int kRestartWaitSteps = 100;
// 100 steps of 200 microseconds ask for 20 ms of sleep in all.
constexpr std::chrono::microseconds kRestartWaitStep{200};

}  // namespace

// The statements of one connection. They are prepared after Migrate, since preparing fails on a
// missing table, and must be gone before the connection closes.
struct SqliteLevelStore::Statements {
    // BEGIN IMMEDIATE takes the write lock at the start, so a busy database shows up before any
    // work is done rather than halfway through. The probe's outer count gives one row even when
    // levels is empty, and its inner LIMIT stops at the first level.
    explicit Statements(sqlite3* db)
        : begin(db, "BEGIN IMMEDIATE"),
          commit(db, "COMMIT"),
          rollback(db, "ROLLBACK"),
          createPlayer(
              db, "INSERT INTO players (id, created_at) VALUES (?1, ?2) ON CONFLICT DO NOTHING"),
          playerExists(db, "SELECT 1 FROM players WHERE id = ?1"),
          insertLevel(db,
                      "INSERT INTO levels (world_id, nb_rows, nb_cols, goal_matrix, start_matrix, "
                      "solution, solution_length, creator_id, creator_name, created_at, top_score) "
                      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11) RETURNING number"),
          recent(db, SelectLevels(kRecentQuery)),
          top(db, SelectLevels(kTopQuery)),
          created(db, SelectLevels(kCreatedQuery)),
          listed(db, SelectLevels(kListedQuery)),
          find(db, SelectLevels("WHERE number = ?1")),
          addDownloads(db, "UPDATE levels SET downloads = downloads + ?2 WHERE number = ?1"),
          savepoint(db, "SAVEPOINT w"),
          release(db, "RELEASE w"),
          rollbackTo(db, "ROLLBACK TO w"),
          probe(db, "SELECT count(*) FROM (SELECT 1 FROM levels LIMIT 1)"),
          levelCreator(db, "SELECT creator_id FROM levels WHERE number = ?1"),
          insertRating(db,
                       "INSERT INTO ratings (level_number, player_id, rating, rated_at) "
                       "VALUES (?1, ?2, ?3, ?4) ON CONFLICT DO NOTHING"),
          addRating(
              db,
              "UPDATE levels SET rating_sum = rating_sum + ?2, rating_count = rating_count + 1, "
              "top_score = (rating_sum + ?2 + ?3 * ?4) / (rating_count + 1 + ?4) "
              "WHERE number = ?1"),
          publishBetter(db,
                        "UPDATE levels SET solution = ?2, solution_length = ?3, "
                        "solution_user_id = ?4, solution_user_name = ?5, solution_date = ?6, "
                        "improved = 1 WHERE number = ?1 AND solution_length > ?3"),
          publishFirst(db,
                       "UPDATE levels SET solution = ?2, solution_user_id = ?4, "
                       "solution_user_name = ?5, solution_date = ?6 WHERE number = ?1 AND "
                       "solution_length = ?3 AND solution_user_id IS NULL AND creator_id <> ?4"),
          countLevels(db, "SELECT count(*) FROM levels"),
          countPlayers(db, "SELECT count(*) FROM players") {}

    SqliteStatement begin, commit, rollback;
    SqliteStatement createPlayer, playerExists, insertLevel;
    SqliteStatement recent, top, created, listed, find, addDownloads;
    SqliteStatement savepoint, release, rollbackTo, probe;
    SqliteStatement levelCreator, insertRating, addRating;
    SqliteStatement publishBetter, publishFirst;
    SqliteStatement countLevels, countPlayers;
};

// When this throws, the destructor does not run, so each failure path closes the connection
// itself.
SqliteLevelStore::SqliteLevelStore(const std::string& path, int walLimitFrames,
                                   const SchemaLog& schemaLog)
    : _writerTurn(WriterTurn(path)), _path(path), _walLimitFrames(walLimitFrames) {
    const bool uri = path.starts_with("file:");
    if (!uri) {
        // SQLite's own message for a folder it cannot create files in is only "unable to open
        // database file": say which.
        const std::filesystem::path file(path);
        // With an error code, a failed lookup counts as "no" instead of throwing a filesystem
        // error, so callers see StoreError.
        std::error_code error;
        const std::filesystem::path folder =
            file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
        if (!std::filesystem::is_directory(folder, error)) {
            throw StoreError("sqlite: cannot open " + path + ": the folder " + folder.string() +
                             " does not exist");
        }
        // The folder needs to be writable only when the file has yet to be created; an existing
        // file goes on to the open below.
        if (!std::filesystem::exists(file, error) && ::access(folder.c_str(), W_OK) != 0) {
            throw StoreError("sqlite: cannot create " + path + ": the folder " + folder.string() +
                             " is not writable");
        }
    }
    // NOMUTEX drops SQLite's own locking of the connection: two threads must not use one store at
    // the same time.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX |
                      (uri ? SQLITE_OPEN_URI : 0);
    int opened = sqlite3_open_v2(path.c_str(), &_db, flags, nullptr);
    if (opened == SQLITE_MISUSE || (uri && opened != SQLITE_OK)) {
        // "mode=ro" does not go with SQLITE_OPEN_CREATE.
        sqlite3_close_v2(_db);
        _db = nullptr;
        // The second try asks for reading only, and creates nothing.
        opened = sqlite3_open_v2(
            path.c_str(), &_db,
            SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | (uri ? SQLITE_OPEN_URI : 0), nullptr);
    }
    if (opened != SQLITE_OK) {
        // SQLite usually hands back a handle even when the open fails, and the message belongs to
        // it: copy it before the close. A null handle means that none could be allocated.
        const std::string message = _db == nullptr ? "out of memory" : sqlite3_errmsg(_db);
        sqlite3_close_v2(_db);
        throw StoreError("sqlite: cannot open " + path + ": " + message);
    }
    sqlite3_busy_timeout(_db, kBusyTimeoutMs);
    sqlite3_extended_result_codes(_db, 1);
    // Asked of the connection, not taken from the flags: SQLite may open a write-protected file
    // read-only although writing was requested.
    _readOnly = sqlite3_db_readonly(_db, "main") == 1;
    try {
        // WAL lets readers run beside the writer. NORMAL syncs the WAL at each checkpoint: a
        // killed process loses no committed write (only a power cut may lose the last ones).
        // Checkpoints run beside the writer and at its bound between its groups (AfterGroup),
        // never inside a request; the size limit truncates the WAL after them.
        if (!_readOnly) {
            // Room for the WAL to pass its bound while the last pass before it starts over
            // runs, so that it is not cut short and grown again each time.
            const long long keep = std::max(64LL << 20, 2LL * _walLimitFrames * 4096);
            // At 8192 frames both sides of the maximum come to 67108864 bytes (64 MiB); 16384
            // frames give 128 MiB. With automatic checkpoints off, commits do not copy the WAL
            // back by themselves, so that work rests on AfterGroup.
            ExecuteScript(("PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL; "
                           "PRAGMA wal_autocheckpoint = 0; PRAGMA journal_size_limit = " +
                           std::to_string(keep) + ";")
                              .c_str());
        }
        // This setting belongs to the connection, not the file, and SQLite ignores it inside a
        // transaction: it has to come before Migrate begins one.
        ExecuteScript("PRAGMA foreign_keys = ON;");
        Migrate(schemaLog);
        _statements = std::make_unique<Statements>(_db);
    } catch (...) {
        sqlite3_close_v2(_db);
        throw;
    }
    sqlite3_wal_hook(
        _db,
        [](void* self, sqlite3*, const char*, int frames) {
            static_cast<SqliteLevelStore*>(self)->_walFrames = frames;
            return SQLITE_OK;
        },
        this);
}

// The checkpointer goes first, while the rest of the store still stands. The statements go before
// the connection, because sqlite3_close_v2 keeps a connection alive until its last statement is
// finalized.
SqliteLevelStore::~SqliteLevelStore() {
    _checkpointer.reset();
    _statements.reset();
    sqlite3_close_v2(_db);
}

// Runs several statements separated by semicolons and stops at the first that fails; those before
// it keep their effect unless a transaction surrounds them. The message is SQLite's allocation, so
// it is copied and freed before the throw.
void SqliteLevelStore::ExecuteScript(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error == nullptr ? sqlite3_errmsg(_db) : error;
        sqlite3_free(error);
        throw StoreError("sqlite: " + message);
    }
}

// Brings the schema to the newest version in one transaction, or, on a read-only connection, only
// checks it.
void SqliteLevelStore::Migrate(const SchemaLog& log) {
    if (_readOnly) {
        // Nothing can be changed: the schema must be current already.
        long long current = -1;
        // A missing schema_migrations table ends in the catch and leaves -1, which equals no
        // migration count.
        try {
            SqliteStatement version(_db, "SELECT coalesce(max(version), 0) FROM schema_migrations");
            version.Step();
            current = version.Int(0);
        } catch (const StoreError&) {
        }
        // The newest version must equal the number of migrations, so versions have to run from 1
        // without gaps. With three migrations, a database at 2 is refused, and so is one at 4.
        if (current != static_cast<long long>(SqliteMigrations().size())) {
            throw StoreError("sqlite: the database is read-only and its schema is not current");
        }
        return;
    }
    // The version is read only once the turn and the write lock are held. Of two connections
    // opening a new file together, the second waits, then finds the first one's steps recorded.
    std::lock_guard turn(_writerTurn);
    ExecuteScript("BEGIN IMMEDIATE");
    try {
        ExecuteScript(
            "CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, "
            "applied_at TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP)");
        long long current = 0;
        {
            // The inner scope finalizes this query before the migration scripts run, since an
            // unfinished read can block changes to tables.
            SqliteStatement version(_db, "SELECT coalesce(max(version), 0) FROM schema_migrations");
            version.Step();
            current = version.Int(0);
        }
        ApplyMigrations(SqliteMigrations(), static_cast<int>(current), "SQLite", log,
                        [&](const SchemaMigration& migration) {
                            // The script and its version row share the transaction, so neither is
                            // kept without the other; a script must therefore not commit by
                            // itself. The copy into a string supplies the terminating zero that a
                            // string_view does not promise.
                            ExecuteScript(std::string(migration.sql).c_str());
                            SqliteStatement record(
                                _db, "INSERT INTO schema_migrations (version) VALUES (?1)");
                            record.Bind(1, static_cast<long long>(migration.version)).Execute();
                        });
        ExecuteScript("COMMIT");
    } catch (...) {
        // The result is ignored: SQLite may have rolled back already, and a second error must not
        // replace the one being rethrown.
        sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

// Takes the turn and keeps it until CommitGroup or RollbackGroup, so the same thread must end the
// group. If the transaction cannot begin, the turn is given back and there is no group to roll
// back.
void SqliteLevelStore::BeginGroup() {
    _groupTurn = std::unique_lock(_writerTurn);
    try {
        _statements->begin.Execute();
    } catch (...) {
        _groupTurn.unlock();
        throw;
    }
}

// A failed COMMIT can leave the transaction open. RollbackGroup then drops the whole group and
// frees the turn before the error goes on.
void SqliteLevelStore::CommitGroup() {
    try {
        _statements->commit.Execute();
    } catch (...) {
        RollbackGroup();
        throw;
    }
    _groupTurn.unlock();
}

// May be called after a failed BeginGroup or CommitGroup: it rolls back only if a transaction is
// still open, as SQLite ends some itself on errors such as a full disk, and unlocks only a turn it
// holds, since unlocking otherwise would throw.
void SqliteLevelStore::RollbackGroup() {
    if (!sqlite3_get_autocommit(_db)) {
        sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    if (_groupTurn.owns_lock()) {
        _groupTurn.unlock();
    }
}

// Marks a point within the group so that one piece of work can be undone without losing the
// others. Each call is paired with ReleaseSavepoint or RollbackToSavepoint.
void SqliteLevelStore::Savepoint() {
    _statements->savepoint.Execute();
}

void SqliteLevelStore::ReleaseSavepoint() {
    _statements->release.Execute();
}

// ROLLBACK TO undoes the changes but leaves the savepoint on the stack; without the release, each
// undone piece of work would leave one more level of nesting.
void SqliteLevelStore::RollbackToSavepoint() {
    _statements->rollbackTo.Execute();
    _statements->release.Execute();
}

// Belongs after a group has ended, because a connection cannot checkpoint inside its own write
// transaction. With a limit of 8192 frames, nothing happens below 1000, a pass is offered from
// 1000 on, and from 8192 a restart may be tried first. A limit of 500 lowers the first threshold
// to 500 as well.
void SqliteLevelStore::AfterGroup() {
    if (_walFrames < std::min(kCheckpointFrames, _walLimitFrames)) {
        return;
    }
    if (!_checkpointer) {
        _checkpointer = std::make_unique<SqliteCheckpointer>(_path);
    }
    // At the bound, a pass runs at once; once it is over, the writer's own checkpoint has only
    // what came during it to copy and sync.
    const bool bound = _walFrames >= _walLimitFrames;
    // RestartWal comes last because it may make the writer wait: it is tried only at the bound and
    // once the checkpointer answers yes. If it fails, the pass is offered again below.
    if (bound && _checkpointer->HasPassedSince(_walFrames, _walLimitFrames) && RestartWal()) {
        return;
    }
    _checkpointer->Offer(_walFrames, bound);
}

bool SqliteLevelStore::RestartWal() {
    // The WAL starts over only after a checkpoint has copied all of it with no write between,
    // which only the writer can arrange, here between two groups. It waits for the readers of
    // older snapshots, briefly: a long reader (a backup) only defers it to a later group.
    struct Waits {
        int left = kRestartWaitSteps;
    } waits;
    // A connection has one busy handler, so this replaces the five-second timeout. It sleeps on
    // the first 100 calls and gives up on the 101st.
    sqlite3_busy_handler(
        _db,
        [](void* state, int) {
            auto& w = *static_cast<Waits*>(state);
            if (w.left-- <= 0) {
                return 0;
            }
            std::this_thread::sleep_for(kRestartWaitStep);
            return 1;
        },
        &waits);
    int logged = 0;
    int copied = 0;
    const int result =
        sqlite3_wal_checkpoint_v2(_db, nullptr, SQLITE_CHECKPOINT_RESTART, &logged, &copied);
    // Restores the usual timeout and, with it, drops the handler that points at the local variable
    // waits; this must happen before any return.
    sqlite3_busy_timeout(_db, kBusyTimeoutMs);
    // Any failure counts, not only a busy one. The frame count is left as it was, so the next
    // AfterGroup still finds the WAL at its bound.
    if (result != SQLITE_OK) {
        // A reader held on: another pass, then another try.
        return false;
    }
    // The next commit writes from the WAL's start; its hook gives the new count.
    _walFrames = 0;
    return true;
}

// An unreadable database shows as the StoreError from Step; the count itself does not matter. The
// reset ends the read, as an open one would hold an old snapshot and keep the WAL from starting
// over.
void SqliteLevelStore::Probe() {
    _statements->probe.Step();
    _statements->probe.Reset();
}

// Begins no transaction and takes no turn itself. Within a group, both statements join the group's
// transaction, and the row is gone again before the commit.
void SqliteLevelStore::ProbeWrite() {
    // "" is no player id the service gives. The page changed is written at commit, as any
    // write's.
    ExecuteScript(
        "INSERT INTO players (id, created_at) VALUES ('', ''); DELETE FROM players WHERE id = '';");
}

// Runs work in a transaction of its own, or in the group's if one is open. Work must return a
// value, which is handed back after the commit; an early return inside it still commits. Because
// the return type is deduced, this definition has to stand before the methods that call it.
template <typename Work>
auto SqliteLevelStore::InWriteTransaction(Work&& work) {
    // Autocommit is off exactly while a transaction is open. Locking the turn again here would
    // deadlock, as the mutex is not recursive. An exception from work leaves the group open, for
    // its owner to undo.
    if (!sqlite3_get_autocommit(_db)) {
        // Inside a group: the group's transaction holds the turn.
        return work();
    }
    std::lock_guard turn(_writerTurn);
    _statements->begin.Execute();
    try {
        auto result = work();
        _statements->commit.Execute();
        return result;
    } catch (...) {
        // Some errors make SQLite roll back by itself, and a second ROLLBACK would then throw in
        // place of the original error.
        if (!sqlite3_get_autocommit(_db)) {
            _statements->rollback.Execute();
        }
        throw;
    }
}

// Runs a statement whose parameters are already bound and reads its rows in the order of
// kLevelColumns. It is reset on both ways out, so that it can be bound again and holds no snapshot
// open.
std::vector<StoredLevel> SqliteLevelStore::ReadLevels(SqliteStatement& statement) {
    std::vector<StoredLevel> levels;
    try {
        while (statement.Step()) {
            StoredLevel level;
            level.number = static_cast<int>(statement.Int(0));
            level.worldId = static_cast<int>(statement.Int(1));
            level.nbRows = static_cast<int>(statement.Int(2));
            level.nbCols = static_cast<int>(statement.Int(3));
            level.goalMatrix = statement.Text(4);
            level.startMatrix = statement.Text(5);
            level.solution = statement.Text(6);
            level.creatorId = statement.Text(7);
            level.creatorName = statement.Text(8);
            level.creationDate = statement.Text(9);
            // The solver's id decides for all three fields: when it is null, the name and the date
            // are not read either.
            if (!statement.IsNull(10)) {
                level.solutionUserId = statement.Text(10);
                level.solutionUserName = statement.Text(11);
                level.solutionDate = statement.Text(12);
            }
            level.improved = statement.Int(13) != 0;
            level.ratingCount = static_cast<int>(statement.Int(15));
            // An unrated level gets 0 rather than a division by zero; a sum of 9 over 2 ratings
            // gives 4.5.
            level.ratingAverage =
                level.ratingCount == 0 ? 0 : statement.Real(14) / level.ratingCount;
            // The column can outgrow an int: 3000000000 downloads are reported as 2147483647
            // instead of wrapping to a negative number.
            level.downloads = static_cast<int>(
                std::min<long long>(statement.Int(16), std::numeric_limits<int>::max()));
            levels.push_back(std::move(level));
        }
    } catch (...) {
        statement.Reset();
        throw;
    }
    statement.Reset();
    return levels;
}

// ON CONFLICT DO NOTHING changes no row for an id already present, so the result is false and the
// first creation date stays.
bool SqliteLevelStore::CreatePlayer(const std::string& id, const std::string& date) {
    return InWriteTransaction(
        [&] { return _statements->createPlayer.Bind(1, id).Bind(2, date).Execute() == 1; });
}

// Reads without taking the turn. Inside a group it also sees the group's uncommitted players,
// since it uses the same connection.
bool SqliteLevelStore::PlayerExists(const std::string& id) {
    SqliteStatement& statement = _statements->playerExists;
    statement.Bind(1, id);
    const bool found = statement.Step();
    statement.Reset();
    return found;
}

// Stores the level and returns the number the database gave it, through RETURNING.
int SqliteLevelStore::InsertLevel(const NewLevel& level) {
    return InWriteTransaction([&] {
        SqliteStatement& statement = _statements->insertLevel;
        statement.Bind(1, static_cast<long long>(level.worldId))
            .Bind(2, static_cast<long long>(level.nbRows))
            .Bind(3, static_cast<long long>(level.nbCols))
            .Bind(4, level.goalMatrix)
            .Bind(5, level.startMatrix)
            .Bind(6, level.solution)
            .Bind(7, static_cast<long long>(level.solutionLength))
            .Bind(8, level.creatorId)
            .Bind(9, level.creatorName)
            .Bind(10, level.creationDate)
            .Bind(11, UNRATED_TOP_SCORE);
        if (!statement.Step()) {
            statement.Reset();
            throw StoreError("sqlite: insert returned no number");
        }
        const int number = static_cast<int>(statement.Int(0));
        // The number is read first, as finishing the statement discards the row. Finishing
        // matters: SQLite refuses to commit while a writing statement is still in progress.
        statement.Execute();
        return number;
    });
}

// The parameters arrive as offset, limit but are bound as limit, offset. Offset 20 with limit 10
// gives the 21st to 30th newest; SQLite takes a negative limit as no limit.
std::vector<StoredLevel> SqliteLevelStore::RecentLevels(int worldId, int offset, int limit) {
    return ReadLevels(_statements->recent.Bind(1, static_cast<long long>(worldId))
                          .Bind(2, static_cast<long long>(limit))
                          .Bind(3, static_cast<long long>(offset)));
}

// Sorts by the stored top_score, which InsertLevel starts at UNRATED_TOP_SCORE and Rate updates,
// so no score is computed while reading.
std::vector<StoredLevel> SqliteLevelStore::TopLevels(int worldId, int offset, int limit) {
    return ReadLevels(_statements->top.Bind(1, static_cast<long long>(worldId))
                          .Bind(2, static_cast<long long>(limit))
                          .Bind(3, static_cast<long long>(offset)));
}

std::vector<StoredLevel> SqliteLevelStore::CreatedLevels(const std::string& creatorId, int worldId,
                                                         int offset, int limit) {
    return ReadLevels(_statements->created.Bind(1, creatorId)
                          .Bind(2, static_cast<long long>(worldId))
                          .Bind(3, static_cast<long long>(limit))
                          .Bind(4, static_cast<long long>(offset)));
}

// Numbers 3 and 7 become "[3,7]", and an empty list "[]", which matches nothing. A repeated number
// yields its level once, unknown numbers and those of other worlds drop out, and the result is
// sorted by number, not in the order given.
std::vector<StoredLevel> SqliteLevelStore::ListedLevels(const std::vector<int>& numbers,
                                                        int worldId, int offset, int limit) {
    // The numbers travel as one JSON array parameter: one prepared statement for any count.
    std::string array = "[";
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        array += (i == 0 ? "" : ",") + std::to_string(numbers[i]);
    }
    array += "]";
    return ReadLevels(_statements->listed.Bind(1, array)
                          .Bind(2, static_cast<long long>(worldId))
                          .Bind(3, static_cast<long long>(limit))
                          .Bind(4, static_cast<long long>(offset)));
}

std::optional<StoredLevel> SqliteLevelStore::FindLevel(int number) {
    auto levels = ReadLevels(_statements->find.Bind(1, static_cast<long long>(number)));
    if (levels.empty()) {
        return std::nullopt;
    }
    return std::move(levels.front());
}

// Adds all counts in one transaction, so a failure outside a group leaves none of them applied. A
// number with no level updates no row and is passed over.
void SqliteLevelStore::AddDownloads(const std::unordered_map<int, long long>& counts) {
    InWriteTransaction([&] {
        for (const auto& [number, count] : counts) {
            _statements->addDownloads.Bind(1, static_cast<long long>(number))
                .Bind(2, count)
                .Execute();
        }
        // The size serves only to give InWriteTransaction a value to return.
        return counts.size();
    });
}

// Checks for an unknown level, then the player's own, then a repeated rating. The rating row and
// the level's totals are written in one transaction, so they stay in step.
RateOutcome SqliteLevelStore::Rate(int number, const std::string& playerId, double rating,
                                   const std::string& date) {
    return InWriteTransaction([&] {
        SqliteStatement& creator = _statements->levelCreator;
        creator.Bind(1, static_cast<long long>(number));
        if (!creator.Step()) {
            creator.Reset();
            return RateOutcome::UnknownLevel;
        }
        const bool own = creator.Text(0) == playerId;
        creator.Reset();
        if (own) {
            return RateOutcome::OwnLevel;
        }
        // The insert is itself the test for an earlier rating: a conflict changes no row, and the
        // totals are then left alone.
        if (_statements->insertRating.Bind(1, static_cast<long long>(number))
                .Bind(2, playerId)
                .Bind(3, rating)
                .Bind(4, date)
                .Execute() == 0) {
            return RateOutcome::AlreadyRated;
        }
        // The prior acts as TOP_PRIOR_WEIGHT extra ratings of TOP_PRIOR_MEAN, so a few high
        // ratings do not win at once. With a mean of 3 and a weight of 2, say, a 5 added to a sum
        // of 8 over 2 ratings scores (8 + 5 + 6) / (2 + 1 + 2) = 3.8. SQL reads the old column
        // values throughout the SET list, hence the repeated additions.
        _statements->addRating.Bind(1, static_cast<long long>(number))
            .Bind(2, rating)
            .Bind(3, TOP_PRIOR_MEAN)
            .Bind(4, TOP_PRIOR_WEIGHT)
            .Execute();
        return RateOutcome::Rated;
    });
}

// Tries a shorter solution first, then the first of equal length by someone other than the
// creator. Against a stored length of 12, 10 gives Better, 12 gives First while no solver is
// recorded, and 13 gives NotBetter, as does an unknown level.
PublishOutcome SqliteLevelStore::PublishSolution(const PublishedSolution& solution) {
    return InWriteTransaction([&] {
        for (SqliteStatement* statement :
             {&_statements->publishBetter, &_statements->publishFirst}) {
            // Both statements number their parameters alike, which lets one chain of bindings
            // serve them; keep them so when changing either.
            statement->Bind(1, static_cast<long long>(solution.number))
                .Bind(2, solution.solution)
                .Bind(3, static_cast<long long>(solution.solutionLength))
                .Bind(4, solution.userId)
                .Bind(5, solution.userName)
                .Bind(6, solution.date);
            if (statement->Execute() == 1) {
                return statement == &_statements->publishBetter ? PublishOutcome::Better
                                                                : PublishOutcome::First;
            }
        }
        return PublishOutcome::NotBetter;
    });
}

// A count gives one row even for an empty table, so the result of Step needs no check. SQLite
// counts by walking the entries, so the cost grows with the table.
long long SqliteLevelStore::CountLevels() {
    SqliteStatement& statement = _statements->countLevels;
    statement.Step();
    const long long count = statement.Int(0);
    statement.Reset();
    return count;
}

long long SqliteLevelStore::CountPlayers() {
    SqliteStatement& statement = _statements->countPlayers;
    statement.Step();
    const long long count = statement.Int(0);
    statement.Reset();
    return count;
}

// Returns one plan per list query, in the order of the array below, with a line for each step. The
// parameters stay unbound because the queries are only planned, not run.
std::vector<std::string> SqliteLevelStore::ExplainListQueries() {
    std::vector<std::string> plans;
    for (const std::string_view query : {kRecentQuery, kTopQuery, kCreatedQuery, kListedQuery}) {
        SqliteStatement explain(_db, "EXPLAIN QUERY PLAN " + SelectLevels(query));
        std::string plan;
        while (explain.Step()) {
            // Column 3 of EXPLAIN QUERY PLAN is the readable description; those before it are ids
            // that link the steps.
            plan += explain.Text(3) + "\n";
        }
        plans.push_back(std::move(plan));
    }
    return plans;
}

}  // namespace server
