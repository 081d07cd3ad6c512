#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "server/LevelStore.h"
#include "server/SchemaMigration.h"
#include "server/SqliteCheckpointer.h"
#include "server/SqliteStatement.h"

struct sqlite3;

namespace server {

// The embedded store: one SQLite file in WAL mode, one connection per worker. Readers never
// wait for writers; writers queue on the database lock (BEGIN IMMEDIATE, with a busy timeout).
class SqliteLevelStore : public LevelStore {
public:
    // path is a file name, or a "file:" URI ("file:levels.db?mode=ro" opens it read-only).
    // walLimitFrames: the frames (pages of 4 KiB) the WAL grows to under steady writes before
    // this connection, as the writer, has it start over.
    // schemaLog hears of each schema step this connection applies.
    explicit SqliteLevelStore(const std::string& path, int walLimitFrames = 8192,
                              const SchemaLog& schemaLog = {});
    ~SqliteLevelStore() override;

    bool IsWritable() const override { return !_readOnly; }
    void BeginGroup() override;
    void CommitGroup() override;
    void RollbackGroup() override;
    void Savepoint() override;
    void ReleaseSavepoint() override;
    void RollbackToSavepoint() override;
    void AfterGroup() override;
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

private:
    struct Statements;

    void Migrate(const SchemaLog& log);
    void ExecuteScript(const char* sql);
    template <typename Work>
    auto InWriteTransaction(Work&& work);
    std::vector<StoredLevel> ReadLevels(SqliteStatement& statement);
    // False when a reader held on.
    bool RestartWal();

    // Writers of this process take turns here rather than in SQLite's busy handler, which
    // sleeps in steps of milliseconds; the busy timeout is left for other processes.
    std::mutex& _writerTurn;
    std::unique_lock<std::mutex> _groupTurn;
    sqlite3* _db = nullptr;
    std::unique_ptr<Statements> _statements;
    bool _readOnly = false;
    const std::string _path;
    const int _walLimitFrames;
    // Frames in the WAL, as the WAL hook reports them after each commit.
    int _walFrames = 0;
    // The writer's: made at its first checkpoint.
    std::unique_ptr<SqliteCheckpointer> _checkpointer;
};

}  // namespace server
