#pragma once

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>

#include "server/LevelStore.h"

struct pg_conn;
struct pg_result;

namespace server {

// The shared store: one PostgreSQL connection per worker, every query a named prepared
// statement. Several quoxle-server processes may use one database at once: each write is a
// single statement whose conditions the database re-checks under its row lock.
class PostgresLevelStore : public LevelStore {
public:
    explicit PostgresLevelStore(const std::string& url);
    ~PostgresLevelStore() override;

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
    std::optional<StoredLevel> DownloadLevel(int number) override;
    RateOutcome Rate(int number, const std::string& playerId, double rating,
                     const std::string& date) override;
    PublishOutcome PublishSolution(const PublishedSolution& solution) override;
    long long CountLevels() override;
    long long CountPlayers() override;
    std::vector<std::string> ExplainListQueries() override;

private:
    struct ResultDeleter {
        void operator()(pg_result* result) const;
    };
    using Result = std::unique_ptr<pg_result, ResultDeleter>;

    void Connect();
    void Migrate();
    void Prepare();
    Result Run(const char* sql);
    Result Execute(const char* statement, std::initializer_list<std::optional<std::string>> params);
    static std::vector<StoredLevel> ReadLevels(const Result& result);

    std::string _url;
    pg_conn* _connection = nullptr;
};

}  // namespace server
