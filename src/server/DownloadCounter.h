#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "server/ServiceLog.h"

namespace server {

// Download counts kept in memory until the store's writer folds them into its next group, so
// serving a level stays a read. A level counts at most once per client address within the
// recount time (between one and two recount times: addresses are remembered in two
// generations), so a count means players rather than requests. Bounded: when the addresses
// remembered reach their capacity (one client asking for level after level), the older
// generation is forgotten early, so counting goes on for everyone and only the recount time
// is shorter for a while; levels still waiting for the store past theirs are dropped.
class DownloadCounter {
public:
    using Clock = std::chrono::steady_clock;

    static constexpr std::size_t MAX_REMEMBERED = 200000;
    static constexpr std::size_t MAX_PENDING_LEVELS = 100000;

    // recount 0 counts every download. log, when given, hears of each early forgetting.
    explicit DownloadCounter(std::chrono::minutes recount, const ServiceLog* log = nullptr);

    void Count(int number, std::string_view client, Clock::time_point now = Clock::now());
    // Takes the counts gathered so far.
    std::unordered_map<int, long long> Take();
    // Gives back counts the store could not take, to try again with the next group.
    void Restore(const std::unordered_map<int, long long>& counts);
    bool HasPending() const;
    // Downloads not counted: more levels waiting for the store than it keeps.
    unsigned long long Dropped() const;
    // (address, level) pairs forgotten before their recount time was over.
    unsigned long long Forgotten() const;

private:
    std::chrono::minutes _recount;
    const ServiceLog* _log;
    mutable std::mutex _mutex;
    std::unordered_set<std::uint64_t> _current;
    std::unordered_set<std::uint64_t> _previous;
    Clock::time_point _generationStart;
    std::unordered_map<int, long long> _pending;
    unsigned long long _dropped = 0;
    unsigned long long _forgotten = 0;
};

}  // namespace server
