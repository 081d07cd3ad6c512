#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <future>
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
// its group has committed. Between groups it folds the download counts in and lets the store
// do its housekeeping (SQLite's checkpoints), so no request ever waits for a checkpoint.
class StoreWriter {
public:
    using Clock = std::chrono::steady_clock;

    StoreWriter(std::unique_ptr<LevelStore> store, DownloadCounter& downloads,
                const ServiceLog& log);
    // Commits what is queued and the download counts, then stops.
    ~StoreWriter();
    StoreWriter(const StoreWriter&) = delete;
    StoreWriter& operator=(const StoreWriter&) = delete;

    // Runs work in the next group and waits until that group has committed; rethrows what work
    // threw, or StoreError when the group failed or the deadline passed first (a write that
    // timed out may still commit later; it was never acknowledged).
    template <typename T>
    T Run(std::function<T(LevelStore&)> work, Clock::time_point deadline);

    bool IsWritable() const { return _writable; }
    // True while one group has taken longer than the given time (a held lock, a stuck disk).
    bool IsStuck(std::chrono::milliseconds limit) const;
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
    std::atomic<long long> _levels{0};
    std::atomic<long long> _players{0};
    std::atomic<unsigned long long> _groups{0};
    Clock::time_point _lastRefresh{};
    Clock::time_point _lastFailureReport{};
    std::thread _thread;
};

template <typename T>
T StoreWriter::Run(std::function<T(LevelStore&)> work, Clock::time_point deadline) {
    struct State {
        std::optional<T> value;
        std::promise<T> promise;
    };
    auto state = std::make_shared<State>();
    std::future<T> result = state->promise.get_future();
    Submit({[state, work = std::move(work)](LevelStore& store) { state->value = work(store); },
            [state](std::exception_ptr error) {
                if (error) {
                    state->promise.set_exception(error);
                } else {
                    state->promise.set_value(std::move(*state->value));
                }
            },
            deadline});
    if (result.wait_until(deadline) != std::future_status::ready) {
        throw StoreError("the write did not commit in time");
    }
    return result.get();
}

}  // namespace server
