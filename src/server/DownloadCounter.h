#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace server {

// Download counts kept in memory until the store's writer folds them into its next group, so
// serving a level stays a read. A level counts at most once per client address within the
// recount time (between one and two recount times: addresses are remembered in two
// generations), so a count means players rather than requests. Bounded: past its capacity it
// stops counting new addresses or levels rather than grow.
class DownloadCounter {
public:
    using Clock = std::chrono::steady_clock;

    static constexpr std::size_t MAX_REMEMBERED = 200000;
    static constexpr std::size_t MAX_PENDING_LEVELS = 100000;

    // recount 0 counts every download.
    explicit DownloadCounter(std::chrono::minutes recount);

    void Count(int number, std::string_view client, Clock::time_point now = Clock::now());
    // Takes the counts gathered so far.
    std::unordered_map<int, long long> Take();
    // Gives back counts the store could not take, to try again with the next group.
    void Restore(const std::unordered_map<int, long long>& counts);
    bool HasPending() const;
    unsigned long long Dropped() const;

private:
    std::chrono::minutes _recount;
    mutable std::mutex _mutex;
    std::unordered_set<std::uint64_t> _current;
    std::unordered_set<std::uint64_t> _previous;
    Clock::time_point _generationStart;
    std::unordered_map<int, long long> _pending;
    unsigned long long _dropped = 0;
};

}  // namespace server
