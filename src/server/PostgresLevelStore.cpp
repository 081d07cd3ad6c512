#include "server/PostgresLevelStore.h"

#include <libpq-fe.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "server/PostgresSchema.h"

namespace server {
namespace {

// ReadLevels picks these columns by position, from number at 0 to downloads at 16, so a column
// added or moved here must be changed there too.
constexpr std::string_view kLevelColumns =
    "number, world_id, nb_rows, nb_cols, goal_matrix, start_matrix, solution, creator_id, "
    "creator_name, created_at, solution_user_id, solution_user_name, solution_date, improved, "
    "rating_sum, rating_count, downloads";

std::string SelectLevels(std::string_view rest) {
    return "SELECT " + std::string(kLevelColumns) + " FROM levels " + std::string(rest);
}

// Serialises concurrent migrations of several processes.
constexpr const char* kMigrationLock = "SELECT pg_advisory_xact_lock(7218004551)";
// Serialises the groups of writes of several processes on one database. Each group changes
// rows in its own order (ratings, solutions, download counts) and holds them to its commit:
// two groups at once lock each other out until a deadlock or the lock time-out ends one.
constexpr const char* kWriterLock = "SELECT pg_advisory_xact_lock(7218004552)";
constexpr const char* kSavepoint = "SAVEPOINT w";
constexpr const char* kReleaseSavepoint = "RELEASE SAVEPOINT w";

struct Statement {
    const char* name;
    std::string sql;
};

const std::vector<Statement>& Statements() {
    static const std::vector<Statement> statements = {
        {"create_player",
         "INSERT INTO players (id, created_at) VALUES ($1, $2) ON CONFLICT DO NOTHING"},
        {"player_exists", "SELECT 1 FROM players WHERE id = $1"},
        {"insert_level",
         "INSERT INTO levels (world_id, nb_rows, nb_cols, goal_matrix, start_matrix, solution, "
         "solution_length, creator_id, creator_name, created_at, top_score) "
         "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11) RETURNING number"},
        // Newest first, each list by an order that only its own index yields (levels_recent,
        // levels_top, levels_created), so that no plan walks another index and filters.
        {"recent", SelectLevels("WHERE world_id = $1 ORDER BY -number LIMIT $2 OFFSET $3")},
        {"top", SelectLevels("WHERE world_id = $1 ORDER BY top_score DESC, number DESC "
                             "LIMIT $2 OFFSET $3")},
        {"created", SelectLevels("WHERE creator_id = $1 AND world_id = $2 ORDER BY 0 - number "
                                 "LIMIT $3 OFFSET $4")},
        // An unlocked list is a handful of numbers: "+ 0" keeps the planner from walking the
        // world's index and has it look each number up by primary key.
        {"listed", SelectLevels("WHERE number = ANY($1::integer[]) AND world_id + 0 = $2 "
                                "ORDER BY number DESC LIMIT $3 OFFSET $4")},
        {"find", SelectLevels("WHERE number = $1")},
        // All the counts of a group in one statement: level numbers and counts side by side.
        {"add_downloads",
         "UPDATE levels SET downloads = levels.downloads + counted.count "
         "FROM unnest($1::integer[], $2::bigint[]) AS counted (number, count) "
         "WHERE levels.number = counted.number"},
        {"probe", "SELECT count(*) FROM (SELECT 1 FROM levels LIMIT 1) AS one"},
        // One statement: the rating is inserted only for a level of someone else, and the
        // level's figures move only when the insert happened.
        {"rate",
         "WITH level AS (SELECT creator_id FROM levels WHERE number = $1::integer), "
         "inserted AS (INSERT INTO ratings (level_number, player_id, rating, rated_at) "
         "SELECT $1::integer, $2::text, $3::float8, $4::text FROM level "
         "WHERE creator_id <> $2::text ON CONFLICT DO NOTHING RETURNING rating), "
         "updated AS (UPDATE levels SET rating_sum = rating_sum + $3::float8, "
         "rating_count = rating_count + 1, "
         "top_score = (rating_sum + $3::float8 + $5::float8 * $6::float8) / "
         "(rating_count + 1 + $6::float8) "
         "WHERE number = $1::integer AND EXISTS (SELECT 1 FROM inserted) RETURNING 1) "
         "SELECT (SELECT creator_id FROM level), (SELECT count(*) FROM updated)"},
        // One statement: a strictly shorter solution replaces the best one, an equally short
        // one makes its player the holder while the creator's own stands. The two conditions
        // exclude each other, so at most one of the updates changes the row.
        {"publish",
         "WITH better AS (UPDATE levels SET solution = $2, solution_length = $3, "
         "solution_user_id = $4, solution_user_name = $5, solution_date = $6, improved = TRUE "
         "WHERE number = $1 AND solution_length > $3 RETURNING 1), "
         "first AS (UPDATE levels SET solution = $2, solution_user_id = $4, "
         "solution_user_name = $5, solution_date = $6 WHERE number = $1 "
         "AND solution_length = $3 AND solution_user_id IS NULL AND creator_id <> $4 "
         "RETURNING 1) "
         "SELECT (SELECT count(*) FROM better), (SELECT count(*) FROM first)"},
        {"count_levels", "SELECT count(*) FROM levels"},
        {"count_players", "SELECT count(*) FROM players"},
    };
    return statements;
}

std::string Text(int value) {
    return std::to_string(value);
}

// Locale-independent both ways: a host program may have set a decimal comma.
std::string Text(double value) {
    char buffer[32];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, written.ptr);
}

double RealOf(const char* text) {
    double value = 0;
    std::from_chars(text, text + std::strlen(text), value);
    return value;
}

}  // namespace

void PostgresLevelStore::ResultDeleter::operator()(pg_result* result) const {
    PQclear(result);
}

PostgresLevelStore::PostgresLevelStore(const std::string& url,
                                       std::chrono::milliseconds statementTimeout,
                                       const SchemaLog& schemaLog)
    : _url(url), _statementTimeout(statementTimeout) {
    Connect();
    Migrate(schemaLog);
    Prepare();
}

// Reads the settings of a session that the connection's defaults may have changed.
namespace {
// The status is tested before the value is read, so a failed query counts as not read-only.
bool SessionIsReadOnly(pg_conn* connection) {
    PGresult* result = PQexec(connection, "SHOW default_transaction_read_only");
    const bool readOnly = PQresultStatus(result) == PGRES_TUPLES_OK &&
                          std::string_view(PQgetvalue(result, 0, 0)) == "on";
    PQclear(result);
    return readOnly;
}
}  // namespace

PostgresLevelStore::~PostgresLevelStore() {
    PQfinish(_connection);
}

void PostgresLevelStore::Connect() {
    PQfinish(_connection);
    _connection = nullptr;
    // The time-outs come after the URL and so take precedence over its own: a database that
    // does not answer must not hold a connection for ever. Every statement is an index lookup
    // whose generic plan serves any parameters (PostgresPlanTest), so none is planned again
    // for each execution.
    const std::string connectSeconds =
        std::to_string(std::max<long long>(1, (_statementTimeout.count() + 999) / 1000));
    const std::string options =
        "-c statement_timeout=" + std::to_string(_statementTimeout.count()) +
        " -c lock_timeout=" + std::to_string(_statementTimeout.count()) +
        " -c plan_cache_mode=force_generic_plan";
    const char* keys[] = {"dbname", "connect_timeout", "options", nullptr};
    const char* values[] = {_url.c_str(), connectSeconds.c_str(), options.c_str(), nullptr};
    _connection = PQconnectdbParams(keys, values, 1);
    if (PQstatus(_connection) != CONNECTION_OK) {
        const std::string message = PQerrorMessage(_connection);
        PQfinish(_connection);
        _connection = nullptr;
        throw StoreUnreachable("postgresql: cannot connect: " +
                               message.substr(0, message.find_last_not_of('\n') + 1));
    }
    // Notices such as "relation already exists, skipping" are expected; keep them off stderr.
    PQsetNoticeProcessor(
        _connection, [](void*, const char*) {}, nullptr);
    _writable = !SessionIsReadOnly(_connection);
    _inGroup = false;
    _deferred.clear();
}

PostgresLevelStore::Result PostgresLevelStore::Run(const char* sql) {
    if (!_deferred.empty()) {
        return SendAfterDeferred(
            [&] {
                return PQsendQueryParams(_connection, sql, 0, nullptr, nullptr, nullptr, nullptr,
                                         0);
            },
            sql);
    }
    Result result(PQexec(_connection, sql));
    const ExecStatusType status = PQresultStatus(result.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        throw StoreError(std::string("postgresql: ") + PQerrorMessage(_connection));
    }
    return result;
}

int PostgresLevelStore::SchemaVersion() {
    try {
        const Result version = Run("SELECT coalesce(max(version), 0) FROM schema_migrations");
        return std::atoi(PQgetvalue(version.get(), 0, 0));
    } catch (const StoreError&) {
        // A new database: no table yet.
        return 0;
    }
}

void PostgresLevelStore::Migrate(const SchemaLog& log) {
    const int newest = PostgresMigrations().back().version;
    // Every connection opens here: a current schema needs no lock.
    if (SchemaVersion() == newest) {
        return;
    }
    if (!_writable) {
        throw StoreError("postgresql: the database is read-only and its schema is not current");
    }
    Run("BEGIN");
    try {
        // A step may rewrite a large table, and another process's step may hold the lock
        // meanwhile: neither is bound by the time-out of a request.
        Run("SET LOCAL statement_timeout = 0");
        Run("SET LOCAL lock_timeout = 0");
        Run(kMigrationLock);
        Run("CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, "
            "applied_at TIMESTAMPTZ NOT NULL DEFAULT now())");
        const Result version = Run("SELECT coalesce(max(version), 0) FROM schema_migrations");
        ApplyMigrations(PostgresMigrations(), std::atoi(PQgetvalue(version.get(), 0, 0)),
                        "PostgreSQL", log, [&](const SchemaMigration& migration) {
                            Run(std::string(migration.sql).c_str());
                            Run(("INSERT INTO schema_migrations (version) VALUES (" +
                                 std::to_string(migration.version) + ")")
                                    .c_str());
                        });
        Run("COMMIT");
    } catch (...) {
        PQclear(PQexec(_connection, "ROLLBACK"));
        throw;
    }
}

// Needed on each new connection. No parameter types are given, so the server infers them, except
// where the SQL fixes them with casts such as $3::float8.
void PostgresLevelStore::Prepare() {
    for (const Statement& statement : Statements()) {
        Result result(PQprepare(_connection, statement.name, statement.sql.c_str(), 0, nullptr));
        if (PQresultStatus(result.get()) != PGRES_COMMAND_OK) {
            throw StoreError(std::string("postgresql: prepare ") + statement.name + ": " +
                             PQerrorMessage(_connection));
        }
    }
}

PostgresLevelStore::Result PostgresLevelStore::ExecuteOnce(const char* statement,
                                                           const std::vector<const char*>& values) {
    // A connection lost earlier (server restart, network) is opened again for the next request;
    // a request that failed on it was never acknowledged.
    if (_connection == nullptr || PQstatus(_connection) != CONNECTION_OK) {
        if (_inGroup) {
            throw StoreError("postgresql: the connection was lost inside a group of writes");
        }
        Connect();
        Prepare();
    }
    const int count = static_cast<int>(values.size());
    if (!_deferred.empty()) {
        return SendAfterDeferred(
            [&] {
                return PQsendQueryPrepared(_connection, statement, count, values.data(), nullptr,
                                           nullptr, 0);
            },
            statement);
    }
    Result result(
        PQexecPrepared(_connection, statement, count, values.data(), nullptr, nullptr, 0));
    const ExecStatusType status = PQresultStatus(result.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        throw StoreError(std::string("postgresql: ") + statement + ": " +
                         PQerrorMessage(_connection));
    }
    return result;
}

PostgresLevelStore::Result PostgresLevelStore::Execute(
    const char* statement, std::initializer_list<std::optional<std::string>> params) {
    std::vector<const char*> values;
    for (const auto& param : params) {
        values.push_back(param ? param->c_str() : nullptr);
    }
    try {
        return ExecuteOnce(statement, values);
    } catch (const StoreError&) {
        // After a database restart the first statement on the old connection fails: outside a
        // group, once more on a fresh connection. A write that failed this way never reached
        // the database, and the statements are idempotent under their own conditions anyway
        // only for reads, so writes are not repeated.
        const bool lost = _connection == nullptr || PQstatus(_connection) != CONNECTION_OK;
        if (!lost || _inGroup || !_writable || std::string_view(statement).starts_with("add_")) {
            throw;
        }
        static const std::string_view reads[] = {"recent",        "top",          "created",
                                                 "listed",        "find",         "probe",
                                                 "player_exists", "count_levels", "count_players"};
        if (std::find(std::begin(reads), std::end(reads), statement) == std::end(reads)) {
            throw;
        }
        return ExecuteOnce(statement, values);
    }
}

PostgresLevelStore::Result PostgresLevelStore::SendAfterDeferred(const std::function<int()>& send,
                                                                 std::string_view what) {
    std::vector<const char*> commands;
    commands.swap(_deferred);
    bool sent = PQenterPipelineMode(_connection) == 1;
    for (const char* command : commands) {
        sent = sent && PQsendQueryParams(_connection, command, 0, nullptr, nullptr, nullptr,
                                         nullptr, 0) == 1;
    }
    sent = sent && send() == 1 && PQpipelineSync(_connection) == 1;
    std::string error = sent ? "" : PQerrorMessage(_connection);
    Result last;
    // Each command's result is followed by a null; the sync's ends the round trip. The first
    // error stands for the whole: the commands after it were not run.
    for (int nulls = 0; sent;) {
        PGresult* result = PQgetResult(_connection);
        if (result == nullptr) {
            if (++nulls == 2 || PQstatus(_connection) != CONNECTION_OK) {
                error = error.empty() ? PQerrorMessage(_connection) : error;
                break;
            }
            continue;
        }
        nulls = 0;
        const ExecStatusType status = PQresultStatus(result);
        if (status == PGRES_PIPELINE_SYNC) {
            PQclear(result);
            break;
        }
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && error.empty()) {
            error = PQresultErrorMessage(result);
            error = error.empty() ? "a command of the pipeline was not run" : error;
        }
        last.reset(result);
    }
    if (PQexitPipelineMode(_connection) != 1) {
        // Results still due: the connection is in no state to go on.
        PQfinish(_connection);
        _connection = nullptr;
        error = error.empty() ? "the connection broke inside a pipeline" : error;
    }
    if (!error.empty() || !last) {
        throw StoreError("postgresql: " + std::string(what) + ": " + error);
    }
    return last;
}

void PostgresLevelStore::BeginGroup() {
    if (_connection == nullptr || PQstatus(_connection) != CONNECTION_OK) {
        Connect();
        Prepare();
    }
    // One round trip: the transaction and the lock that serialises it with other processes.
    const auto begin = [this] {
        _deferred.assign({"BEGIN"});
        Run(kWriterLock);
    };
    try {
        begin();
    } catch (const StoreError&) {
        if (_connection != nullptr && PQstatus(_connection) == CONNECTION_OK) {
            RollbackGroup();
            throw;
        }
        // A connection the database dropped (a restart) shows only now; nothing of the group
        // has been sent yet, so it starts again on a fresh one.
        Connect();
        Prepare();
        try {
            begin();
        } catch (...) {
            RollbackGroup();
            throw;
        }
    }
    _inGroup = true;
}

// The flag is cleared first, so that after a failing COMMIT the next statement may reconnect.
void PostgresLevelStore::CommitGroup() {
    _inGroup = false;
    Run("COMMIT");
}

void PostgresLevelStore::RollbackGroup() {
    _inGroup = false;
    _deferred.clear();
    if (_connection != nullptr && PQstatus(_connection) == CONNECTION_OK) {
        PQclear(PQexec(_connection, "ROLLBACK"));
    }
}

// Savepoints and their releases go out with the next statement, in its round trip; a write
// that sent nothing leaves nothing to undo.
void PostgresLevelStore::Savepoint() {
    _deferred.push_back(kSavepoint);
}

void PostgresLevelStore::ReleaseSavepoint() {
    if (!_deferred.empty() && std::string_view(_deferred.back()) == kSavepoint) {
        _deferred.pop_back();
        return;
    }
    _deferred.push_back(kReleaseSavepoint);
}

void PostgresLevelStore::RollbackToSavepoint() {
    if (!_deferred.empty() && std::string_view(_deferred.back()) == kSavepoint) {
        _deferred.pop_back();
        return;
    }
    _deferred.push_back("ROLLBACK TO SAVEPOINT w");
    Run(kReleaseSavepoint);
}

void PostgresLevelStore::Probe() {
    Execute("probe", {});
}

void PostgresLevelStore::ProbeWrite() {
    // A row as large as a player's: on a full disk a smaller one can still find room in a page
    // where a player's does not. No player id the service gives has a letter.
    Run("INSERT INTO players (id, created_at) VALUES ('p0000000000000000000', "
        "'0000-00-00T00:00:00.000Z') ON CONFLICT DO NOTHING");
    Run("DELETE FROM players WHERE id = 'p0000000000000000000'");
    Run("UPDATE levels SET downloads = downloads WHERE number = 0");
}

std::vector<StoredLevel> PostgresLevelStore::ReadLevels(const Result& result) {
    pg_result* rows = result.get();
    std::vector<StoredLevel> levels;
    for (int row = 0; row < PQntuples(rows); ++row) {
        const auto text = [&](int column) { return std::string(PQgetvalue(rows, row, column)); };
        const auto integer = [&](int column) { return std::atoi(PQgetvalue(rows, row, column)); };
        StoredLevel level;
        level.number = integer(0);
        level.worldId = integer(1);
        level.nbRows = integer(2);
        level.nbCols = integer(3);
        level.goalMatrix = text(4);
        level.startMatrix = text(5);
        level.solution = text(6);
        level.creatorId = text(7);
        level.creatorName = text(8);
        level.creationDate = text(9);
        // InsertLevel leaves solution_user_id null, so null means no solution has been published
        // since, and the three fields keep their defaults.
        if (!PQgetisnull(rows, row, 10)) {
            level.solutionUserId = text(10);
            level.solutionUserName = text(11);
            level.solutionDate = text(12);
        }
        level.improved = text(13) == "t";
        level.ratingCount = integer(15);
        // Derived on reading: a sum of 13.5 over 3 ratings gives 4.5. Without ratings the result
        // is 0, which avoids dividing by zero.
        level.ratingAverage =
            level.ratingCount == 0 ? 0 : RealOf(PQgetvalue(rows, row, 14)) / level.ratingCount;
        // The column is a BIGINT, so the value is capped before the cast: 3000000000 is read as
        // 2147483647.
        level.downloads = static_cast<int>(std::min<long long>(
            std::atoll(PQgetvalue(rows, row, 16)), std::numeric_limits<int>::max()));
        levels.push_back(std::move(level));
    }
    return levels;
}

// An id already present affects no row, so it gives false, not an exception.
bool PostgresLevelStore::CreatePlayer(const std::string& id, const std::string& date) {
    const Result result = Execute("create_player", {id, date});
    return std::string_view(PQcmdTuples(result.get())) == "1";
}

bool PostgresLevelStore::PlayerExists(const std::string& id) {
    return PQntuples(Execute("player_exists", {id}).get()) == 1;
}

int PostgresLevelStore::InsertLevel(const NewLevel& level) {
    const Result result =
        Execute("insert_level",
                {Text(level.worldId), Text(level.nbRows), Text(level.nbCols), level.goalMatrix,
                 level.startMatrix, level.solution, Text(level.solutionLength), level.creatorId,
                 level.creatorName, level.creationDate, Text(UNRATED_TOP_SCORE)});
    return std::atoi(PQgetvalue(result.get(), 0, 0));
}

// Limit goes before offset, the reverse of the signature, because the SQL numbers them $2 and $3;
// the other lists do the same.
std::vector<StoredLevel> PostgresLevelStore::RecentLevels(int worldId, int offset, int limit) {
    return ReadLevels(Execute("recent", {Text(worldId), Text(limit), Text(offset)}));
}

std::vector<StoredLevel> PostgresLevelStore::TopLevels(int worldId, int offset, int limit) {
    return ReadLevels(Execute("top", {Text(worldId), Text(limit), Text(offset)}));
}

std::vector<StoredLevel> PostgresLevelStore::CreatedLevels(const std::string& creatorId,
                                                           int worldId, int offset, int limit) {
    return ReadLevels(Execute("created", {creatorId, Text(worldId), Text(limit), Text(offset)}));
}

// Builds an array literal: 7 and 12 become {7,12}, and no numbers become {}, which matches no row.
// A repeated number yields its level once, and the result is ordered by number, not as listed.
std::vector<StoredLevel> PostgresLevelStore::ListedLevels(const std::vector<int>& numbers,
                                                          int worldId, int offset, int limit) {
    std::string array = "{";
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        array += (i == 0 ? "" : ",") + std::to_string(numbers[i]);
    }
    array += "}";
    return ReadLevels(Execute("listed", {array, Text(worldId), Text(limit), Text(offset)}));
}

std::optional<StoredLevel> PostgresLevelStore::FindLevel(int number) {
    auto levels = ReadLevels(Execute("find", {Text(number)}));
    if (levels.empty()) {
        return std::nullopt;
    }
    return std::move(levels.front());
}

void PostgresLevelStore::AddDownloads(const std::unordered_map<int, long long>& counts) {
    if (counts.empty()) {
        return;
    }
    std::string numbers = "{";
    std::string additions = "{";
    for (const auto& [number, count] : counts) {
        numbers += (numbers.size() == 1 ? "" : ",") + std::to_string(number);
        additions += (additions.size() == 1 ? "" : ",") + std::to_string(count);
    }
    Execute("add_downloads", {numbers + "}", additions + "}"});
}

// The statement always returns one row: the creator, null for an unknown level, and the number of
// levels updated. The creator is checked first, because the count is 0 both for one's own level
// and for a repeated rating. The prior dampens top_score: with a mean of 3 and a weight of 5, say,
// a first rating of 5 gives (0 + 5 + 3 * 5) / (0 + 1 + 5) = 3.33.
RateOutcome PostgresLevelStore::Rate(int number, const std::string& playerId, double rating,
                                     const std::string& date) {
    const Result result = Execute("rate", {Text(number), playerId, Text(rating), date,
                                           Text(TOP_PRIOR_MEAN), Text(TOP_PRIOR_WEIGHT)});
    if (PQgetisnull(result.get(), 0, 0)) {
        return RateOutcome::UnknownLevel;
    }
    if (playerId == PQgetvalue(result.get(), 0, 0)) {
        return RateOutcome::OwnLevel;
    }
    return std::string_view(PQgetvalue(result.get(), 0, 1)) == "0" ? RateOutcome::AlreadyRated
                                                                   : RateOutcome::Rated;
}

PublishOutcome PostgresLevelStore::PublishSolution(const PublishedSolution& solution) {
    const Result result =
        Execute("publish", {Text(solution.number), solution.solution, Text(solution.solutionLength),
                            solution.userId, solution.userName, solution.date});
    if (std::string_view(PQgetvalue(result.get(), 0, 0)) != "0") {
        return PublishOutcome::Better;
    }
    if (std::string_view(PQgetvalue(result.get(), 0, 1)) != "0") {
        return PublishOutcome::First;
    }
    return PublishOutcome::NotBetter;
}

// count(*) always yields one row, and the temporary result lives until the end of the statement,
// so its text is still valid while it is parsed.
long long PostgresLevelStore::CountLevels() {
    return std::atoll(PQgetvalue(Execute("count_levels", {}).get(), 0, 0));
}

long long PostgresLevelStore::CountPlayers() {
    return std::atoll(PQgetvalue(Execute("count_players", {}).get(), 0, 0));
}

// Returns one plan each for recent, top, created and listed, in that order. It must not be called
// inside a group, because its own COMMIT would end the group's transaction.
std::vector<std::string> PostgresLevelStore::ExplainListQueries() {
    // With scans (and, for the ordered lists, sorts) priced out, the planner shows a sort or a
    // sequential scan only where no index can serve the query.
    Run("BEGIN");
    std::vector<std::string> plans;
    try {
        // SET LOCAL ends with the transaction, so later queries on this connection are planned
        // normally.
        Run("SET LOCAL enable_seqscan = off");
        Run("SET LOCAL enable_bitmapscan = off");
        // The three ordered lists must come out of their index in order; the unlocked list
        // sorts the few rows it looks up by number.
        const std::pair<const char*, bool> queries[] = {
            {"EXPLAIN EXECUTE recent(1, 9, 0)", true},
            {"EXPLAIN EXECUTE top(1, 9, 0)", true},
            {"EXPLAIN EXECUTE created('1', 1, 9, 0)", true},
            {"EXPLAIN EXECUTE listed('{1,2}', 1, 9, 0)", false},
        };
        for (const auto& [query, ordered] : queries) {
            Run(ordered ? "SET LOCAL enable_sort = off" : "SET LOCAL enable_sort = on");
            const Result result = Run(query);
            std::string plan;
            for (int row = 0; row < PQntuples(result.get()); ++row) {
                plan += std::string(PQgetvalue(result.get(), row, 0)) + "\n";
            }
            plans.push_back(std::move(plan));
        }
        Run("COMMIT");
    } catch (...) {
        PQclear(PQexec(_connection, "ROLLBACK"));
        throw;
    }
    return plans;
}

std::string PostgresLevelStore::AnalyzeGenericPlan(std::string_view statement,
                                                   const std::vector<std::string>& params) {
    const auto& statements = Statements();
    if (std::none_of(statements.begin(), statements.end(),
                     [&](const Statement& known) { return known.name == statement; })) {
        throw std::invalid_argument("no statement " + std::string(statement));
    }
    std::string query =
        "EXPLAIN (ANALYZE, COSTS OFF, TIMING OFF) EXECUTE " + std::string(statement) + "(";
    for (std::size_t i = 0; i < params.size(); ++i) {
        char* literal = PQescapeLiteral(_connection, params[i].c_str(), params[i].size());
        if (literal == nullptr) {
            throw StoreError(std::string("postgresql: ") + PQerrorMessage(_connection));
        }
        query += (i == 0 ? "" : ", ") + std::string(literal);
        PQfreemem(literal);
    }
    query += ")";
    Run("BEGIN");
    std::string plan;
    try {
        Run("SET LOCAL plan_cache_mode = force_generic_plan");
        const Result result = Run(query.c_str());
        for (int row = 0; row < PQntuples(result.get()); ++row) {
            plan += std::string(PQgetvalue(result.get(), row, 0)) + "\n";
        }
    } catch (...) {
        PQclear(PQexec(_connection, "ROLLBACK"));
        throw;
    }
    Run("ROLLBACK");
    return plan;
}

}  // namespace server
