#pragma once

#include <chrono>
#include <memory>
#include <stdexcept>

#include "server/LevelStore.h"
#include "server/StoreWriter.h"

namespace server {

// The store as one request thread sees it: reads on the thread's own connection, writes handed
// to the service's one writer and awaited until their group commits, within the deadline of
// the request being served.
class WriterBackedStore : public LevelStore {
public:
    using Clock = std::chrono::steady_clock;

    WriterBackedStore(std::unique_ptr<LevelStore> reads, StoreWriter& writer)
        : _reads(std::move(reads)), _writer(writer) {}

    void SetDeadline(Clock::time_point deadline) { _deadline = deadline; }

    bool IsWritable() const override { return _writer.IsWritable(); }
    void BeginGroup() override { Refuse(); }
    void CommitGroup() override { Refuse(); }
    void RollbackGroup() override { Refuse(); }
    void Savepoint() override { Refuse(); }
    void ReleaseSavepoint() override { Refuse(); }
    void RollbackToSavepoint() override { Refuse(); }
    void Probe() override { _reads->Probe(); }

    bool CreatePlayer(const std::string& id, const std::string& date) override {
        const bool created = _writer.Run<bool>(
            [id, date](LevelStore& store) { return store.CreatePlayer(id, date); }, _deadline);
        _writer.AddPlayers(created ? 1 : 0);
        return created;
    }
    bool PlayerExists(const std::string& id) override { return _reads->PlayerExists(id); }
    int InsertLevel(const NewLevel& level) override {
        const int number = _writer.Run<int>(
            [level](LevelStore& store) { return store.InsertLevel(level); }, _deadline);
        _writer.AddLevels(1);
        return number;
    }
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
    void AddDownloads(int, long long) override { Refuse(); }
    RateOutcome Rate(int number, const std::string& playerId, double rating,
                     const std::string& date) override {
        return _writer.Run<RateOutcome>(
            [=](LevelStore& store) { return store.Rate(number, playerId, rating, date); },
            _deadline);
    }
    PublishOutcome PublishSolution(const PublishedSolution& solution) override {
        return _writer.Run<PublishOutcome>(
            [solution](LevelStore& store) { return store.PublishSolution(solution); }, _deadline);
    }
    long long CountLevels() override { return _writer.Levels(); }
    long long CountPlayers() override { return _writer.Players(); }
    std::vector<std::string> ExplainListQueries() override { return _reads->ExplainListQueries(); }

private:
    // Groups and download counts are the writer's own business.
    [[noreturn]] static void Refuse() {
        throw std::logic_error("not available through a request's view of the store");
    }

    std::unique_ptr<LevelStore> _reads;
    StoreWriter& _writer;
    Clock::time_point _deadline = Clock::now();
};

}  // namespace server
