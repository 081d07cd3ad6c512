#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/StoredLevel.h"

namespace server {

enum class PublishOutcome { First, Better, NotBetter };
enum class RateOutcome { Rated, AlreadyRated, OwnLevel, UnknownLevel };

// The store failed (lost connection, disk error, lock held too long). The request is answered
// 503 and nothing is acknowledged.
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The database server could not be reached (not up yet, restarting): worth trying again.
class StoreUnreachable : public StoreError {
public:
    using StoreError::StoreError;
};

// Prior of the fair ranking of "top": every level starts as if it had TOP_PRIOR_WEIGHT ratings of
// TOP_PRIOR_MEAN, so a single 5 cannot outrank many 4.8s; the score is
// (sum of ratings + weight * mean) / (number of ratings + weight).
inline constexpr double TOP_PRIOR_MEAN = 2.5;
inline constexpr double TOP_PRIOR_WEIGHT = 5.0;
// The score of a level nobody rated yet: below every rated one (at least weight * mean /
// (1 + weight)), so that "top" lists rated levels first.
inline constexpr double UNRATED_TOP_SCORE = 0.0;

// One connection to the level store. Not shared between threads: every thread opens its own.
// Opening a connection brings the schema to the newest version (several processes may open
// theirs at once). Writes are atomic; outside a group a write that returned has been
// committed. Inside a group (BeginGroup ... CommitGroup) the writes of the group commit
// together, each undoable alone through its savepoint.
class LevelStore {
public:
    virtual ~LevelStore() = default;

    // False when the connection cannot write (a read-only file or database): reads still work.
    virtual bool IsWritable() const = 0;

    virtual void BeginGroup() = 0;
    virtual void CommitGroup() = 0;
    virtual void RollbackGroup() = 0;
    virtual void Savepoint() = 0;
    virtual void ReleaseSavepoint() = 0;
    virtual void RollbackToSavepoint() = 0;
    // Housekeeping between groups (the SQLite store checkpoints its WAL here).
    virtual void AfterGroup() {}
    // A cheap round trip, to tell whether the store answers.
    virtual void Probe() = 0;
    // Inside a group: writes to the tables the service's writes change and takes it back,
    // so that it fails as they would (a lock held on a table, a full disk) and leaves nothing.
    virtual void ProbeWrite() = 0;

    // False when the id is taken already.
    virtual bool CreatePlayer(const std::string& id, const std::string& date) = 0;
    virtual bool PlayerExists(const std::string& id) = 0;

    virtual int InsertLevel(const NewLevel& level) = 0;

    // Pages of one world; offset and limit count levels.
    virtual std::vector<StoredLevel> RecentLevels(int worldId, int offset, int limit) = 0;
    virtual std::vector<StoredLevel> TopLevels(int worldId, int offset, int limit) = 0;
    virtual std::vector<StoredLevel> CreatedLevels(const std::string& creatorId, int worldId,
                                                   int offset, int limit) = 0;
    virtual std::vector<StoredLevel> ListedLevels(const std::vector<int>& numbers, int worldId,
                                                  int offset, int limit) = 0;

    virtual std::optional<StoredLevel> FindLevel(int number) = 0;
    // Raises the download count of each level by the number given for it; counts are 64-bit
    // and read back saturated to the protocol's integer.
    virtual void AddDownloads(const std::unordered_map<int, long long>& counts) = 0;

    virtual RateOutcome Rate(int number, const std::string& playerId, double rating,
                             const std::string& date) = 0;
    // Replaces the best solution when the offered one is strictly shorter (Better), or makes the
    // player the holder of an equally short one while the creator's own solution stands (First).
    // Decided inside the store, so concurrent offers never leave a longer solution in place.
    virtual PublishOutcome PublishSolution(const PublishedSolution& solution) = 0;

    virtual long long CountLevels() = 0;
    virtual long long CountPlayers() = 0;

    // The query plan of every list query, one text per query, for the index check.
    virtual std::vector<std::string> ExplainListQueries() = 0;
};

}  // namespace server
