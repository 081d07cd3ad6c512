#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "server/DownloadCounter.h"
#include "server/LevelStore.h"
#include "server/ServiceLog.h"

namespace server {

// The one writer of the service: a thread with its own store connection that takes every write
// in the order it came, runs what has queued up as one group (one transaction, each write in
// its own savepoint so a refused write undoes only itself), and answers each write only once
// its group has committed. Nobody waits on it: a request is answered from its callback.
// Between groups it folds the download counts in and lets the store do its housekeeping.
class StoreWriter {
public:
    using Clock = std::chrono::steady_clock;

    StoreWriter(std::unique_ptr<LevelStore> store, DownloadCounter& downloads,
                const ServiceLog& log);
    // Commits what is queued and the download counts, then stops.
    ~StoreWriter();
    StoreWriter(const StoreWriter&) = delete;
    StoreWriter& operator=(const StoreWriter&) = delete;

    // Runs work in the next group; once that group has committed, calls done on the writer's
    // thread with nothing, or with what work threw, or with StoreError when the group failed
    // or the deadline passed first. done must be quick and must not throw. A write whose
    // requester was answered 503 at its deadline may still commit; it was never acknowledged.
    void Post(std::function<void(LevelStore&)> work, std::function<void(std::exception_ptr)> done,
              Clock::time_point deadline) {
        Submit({std::move(work), std::move(done), deadline});
    }

    // Waits until every write posted so far has been committed or refused and its done called.
    void Flush();

    bool IsWritable() const { return _writable; }
    // True while one group has taken longer than the given time (a held lock, a stuck disk).
    bool IsStuck(std::chrono::milliseconds limit) const;
    // True from a write the store failed (not refused) until one succeeds. Meanwhile the writer
    // tries a write of its own now and then, so that it is seen to work again without a
    // request's write.
    bool IsFailing() const { return _failing.load(std::memory_order_relaxed); }
    // The store's figures for the metrics, refreshed now and then and kept up by the writes.
    long long Levels() const { return _levels.load(std::memory_order_relaxed); }
    long long Players() const { return _players.load(std::memory_order_relaxed); }
    void AddLevels(long long n) { _levels.fetch_add(n, std::memory_order_relaxed); }
    void AddPlayers(long long n) { _players.fetch_add(n, std::memory_order_relaxed); }
    unsigned long long Groups() const { return _groups.load(std::memory_order_relaxed); }

private:
    struct Job {
        std::function<void(LevelStore&)> work;
        std::function<void(std::exception_ptr)> done;
        Clock::time_point deadline;
    };

    void Submit(Job job);
    void Loop();
    void RunGroup(std::deque<Job>& jobs);
    // The write the writer tries while the store fails.
    Job ProbeJob();
    void RefreshFigures();
    void ReportFailure(const std::string& what);

    std::unique_ptr<LevelStore> _store;
    DownloadCounter& _downloads;
    const ServiceLog& _log;
    const bool _writable;
    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<Job> _jobs;
    bool _stopping = false;
    std::atomic<long long> _groupStartNanos{0};
    std::atomic<bool> _failing{false};
    Clock::time_point _lastProbe{};
    std::atomic<long long> _levels{0};
    std::atomic<long long> _players{0};
    std::atomic<unsigned long long> _groups{0};
    Clock::time_point _lastRefresh{};
    Clock::time_point _lastFailureReport{};
    std::thread _thread;
};

}  // namespace server
