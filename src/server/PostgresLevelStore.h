#pragma once

#include <chrono>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/LevelStore.h"
#include "server/SchemaMigration.h"

// Declared here so that users of this header do not need libpq-fe.h.
struct pg_conn;
struct pg_result;

namespace server {

// The shared store: one PostgreSQL connection per worker, every query a named prepared
// statement. Several quoxle-server processes may use one database at once: each write is a
// single statement whose conditions the database re-checks under its row lock.
class PostgresLevelStore : public LevelStore {
public:
    // statementTimeout bounds every statement (and the connection attempt) of this connection.
    // schemaLog hears of each schema step this connection applies.
    explicit PostgresLevelStore(
        const std::string& url,
        std::chrono::milliseconds statementTimeout = std::chrono::seconds(5),
        const SchemaLog& schemaLog = {});
    ~PostgresLevelStore() override;

    bool IsWritable() const override { return _writable; }
    void BeginGroup() override;
    void CommitGroup() override;
    void RollbackGroup() override;
    void Savepoint() override;
    void ReleaseSavepoint() override;
    void RollbackToSavepoint() override;
    void Probe() override;
    void ProbeWrite() override;

    bool CreatePlayer(const std::string& id, const std::string& date) override;
    bool PlayerExists(const std::string& id) override;
    int InsertLevel(const NewLevel& level) override;
    std::vector<StoredLevel> RecentLevels(int worldId, int offset, int limit) override;
    std::vector<StoredLevel> TopLevels(int worldId, int offset, int limit) override;
    std::vector<StoredLevel> CreatedLevels(const std::string& creatorId, int worldId, int offset,
                                           int limit) override;
    std::vector<StoredLevel> ListedLevels(const std::vector<int>& numbers, int worldId, int offset,
                                          int limit) override;
    std::optional<StoredLevel> FindLevel(int number) override;
    void AddDownloads(const std::unordered_map<int, long long>& counts) override;
    RateOutcome Rate(int number, const std::string& playerId, double rating,
                     const std::string& date) override;
    PublishOutcome PublishSolution(const PublishedSolution& solution) override;
    long long CountLevels() override;
    long long CountPlayers() override;
    std::vector<std::string> ExplainListQueries() override;
    // Runs one of the store's statements with the given parameters as its generic plan (the
    // plan a prepared statement settles on, blind to its parameters) under EXPLAIN ANALYZE,
    // and rolls it back; for the check that every list is served from its index.
    std::string AnalyzeGenericPlan(std::string_view statement,
                                   const std::vector<std::string>& params);

private:
    // Lets a Result free its rows also when an exception leaves the method.
    struct ResultDeleter {
        void operator()(pg_result* result) const;
    };
    using Result = std::unique_ptr<pg_result, ResultDeleter>;

    void Connect();
    int SchemaVersion();
    void Migrate(const SchemaLog& log);
    void Prepare();
    Result Run(const char* sql);
    // Sends the deferred commands, then the one send queues, in one round trip (libpq's
    // pipeline mode); returns that one's result.
    Result SendAfterDeferred(const std::function<int()>& send, std::string_view what);
    Result Execute(const char* statement, std::initializer_list<std::optional<std::string>> params);
    Result ExecuteOnce(const char* statement, const std::vector<const char*>& values);
    static std::vector<StoredLevel> ReadLevels(const Result& result);

    std::string _url;
    std::chrono::milliseconds _statementTimeout;
    pg_conn* _connection = nullptr;
    bool _writable = true;
    bool _inGroup = false;
    // Commands of the open group not sent yet (savepoints and their releases): constants.
    std::vector<const char*> _deferred;
};

}  // namespace server
