/*
 * Splits the store interface in two for a request thread: lookups and lists go to a connection
 * this object owns, while whatever changes data throws std::logic_error. The writable flag and the
 * totals come from the shared StoreWriter, whose thread does the real writes through Post. A new
 * LevelStore method that writes has to refuse here too, or it would bypass the writer's order and
 * groups.
 */
#pragma once

#include <memory>
#include <stdexcept>

#include "server/LevelStore.h"
#include "server/StoreWriter.h"

namespace server {

// The store as one request thread sees it: reads on the thread's own connection. Writes never
// run here: the protocol hands them to the service's one writer (ProtocolWrite).
class WriterBackedStore : public LevelStore {
public:
    // Owns the read connection but merely refers to the writer, which must outlive this object.
    WriterBackedStore(std::unique_ptr<LevelStore> reads, StoreWriter& writer)
        : _reads(std::move(reads)), _writer(writer) {}

    // Asks the writer, not the read connection, since its store is the one that writes would
    // reach.
    bool IsWritable() const override { return _writer.IsWritable(); }
    void BeginGroup() override { Refuse(); }
    void CommitGroup() override { Refuse(); }
    void RollbackGroup() override { Refuse(); }
    void Savepoint() override { Refuse(); }
    void ReleaseSavepoint() override { Refuse(); }
    void RollbackToSavepoint() override { Refuse(); }
    // Tests this thread's own connection; the writer tries the write side itself with ProbeJob.
    void Probe() override { _reads->Probe(); }
    void ProbeWrite() override { Refuse(); }

    // Refuse is [[noreturn]], so overrides with a result need no return statement.
    bool CreatePlayer(const std::string&, const std::string&) override { Refuse(); }
    bool PlayerExists(const std::string& id) override { return _reads->PlayerExists(id); }
    int InsertLevel(const NewLevel&) override { Refuse(); }
    std::vector<StoredLevel> RecentLevels(int worldId, int offset, int limit) override {
        return _reads->RecentLevels(worldId, offset, limit);
    }
    std::vector<StoredLevel> TopLevels(int worldId, int offset, int limit) override {
        return _reads->TopLevels(worldId, offset, limit);
    }
    std::vector<StoredLevel> CreatedLevels(const std::string& creatorId, int worldId, int offset,
                                           int limit) override {
        return _reads->CreatedLevels(creatorId, worldId, offset, limit);
    }
    std::vector<StoredLevel> ListedLevels(const std::vector<int>& numbers, int worldId, int offset,
                                          int limit) override {
        return _reads->ListedLevels(numbers, worldId, offset, limit);
    }
    std::optional<StoredLevel> FindLevel(int number) override { return _reads->FindLevel(number); }
    void AddDownloads(const std::unordered_map<int, long long>&) override { Refuse(); }
    RateOutcome Rate(int, const std::string&, double, const std::string&) override { Refuse(); }
    PublishOutcome PublishSolution(const PublishedSolution&) override { Refuse(); }
    // Reads the writer's atomic figure instead of running a query. It can lag behind what other
    // processes write until the writer's next refresh, about a minute apart.
    long long CountLevels() override { return _writer.Levels(); }
    long long CountPlayers() override { return _writer.Players(); }
    std::vector<std::string> ExplainListQueries() override { return _reads->ExplainListQueries(); }

private:
    // Writes, groups and download counts are the writer's own business.
    [[noreturn]] static void Refuse() {
        throw std::logic_error("not available through a request's view of the store");
    }

    std::unique_ptr<LevelStore> _reads;
    StoreWriter& _writer;
};

}  // namespace server
