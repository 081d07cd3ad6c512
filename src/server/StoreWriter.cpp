#include "server/StoreWriter.h"

#include <pthread.h>

#include <future>

namespace server {
namespace {

// Writes gathered into one group at most; the rest wait for the next.
constexpr std::size_t kMaxGroup = 256;
// How soon download counts reach the store when no write comes to carry them.
constexpr std::chrono::milliseconds kCountDelay{250};
// How often the figures of the metrics are read again from the store (other processes may
// write to it too).
constexpr std::chrono::seconds kRefreshInterval{60};
constexpr std::chrono::seconds kFailureReportInterval{60};
// How often a failing store is tried again when no write comes.
constexpr std::chrono::seconds kProbeInterval{1};

bool IsStoreError(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const StoreError&) {
        return true;
    } catch (...) {
        return false;
    }
}

long long Nanos(StoreWriter::Clock::time_point time) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
}

}  // namespace

StoreWriter::StoreWriter(std::unique_ptr<LevelStore> store, DownloadCounter& downloads,
                         const ServiceLog& log)
    : _store(std::move(store)), _downloads(downloads), _log(log), _writable(_store->IsWritable()) {
    RefreshFigures();
    _thread = std::thread([this] { Loop(); });
}

StoreWriter::~StoreWriter() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _wake.notify_all();
    _thread.join();
}

void StoreWriter::Submit(Job job) {
    {
        std::lock_guard lock(_mutex);
        if (!_stopping) {
            _jobs.push_back(std::move(job));
            _wake.notify_one();
            return;
        }
    }
    job.done(std::make_exception_ptr(StoreError("the service is stopping")));
}

void StoreWriter::Flush() {
    // Writes are done in order: once an empty one is, so is everything before it.
    std::promise<void> flushed;
    std::future<void> done = flushed.get_future();
    Submit({[](LevelStore&) {}, [&flushed](std::exception_ptr) { flushed.set_value(); },
            Clock::time_point::max()});
    done.wait();
}

bool StoreWriter::IsStuck(std::chrono::milliseconds limit) const {
    const long long start = _groupStartNanos.load(std::memory_order_relaxed);
    return start != 0 && Nanos(Clock::now()) - start > std::chrono::nanoseconds(limit).count();
}

void StoreWriter::Loop() {
    pthread_setname_np(pthread_self(), "quoxle-writer");
    std::deque<Job> group;
    for (;;) {
        bool stopping = false;
        {
            std::unique_lock lock(_mutex);
            _wake.wait_for(lock, kCountDelay, [&] { return !_jobs.empty() || _stopping; });
            stopping = _stopping;
            while (!_jobs.empty() && group.size() < kMaxGroup) {
                group.push_back(std::move(_jobs.front()));
                _jobs.pop_front();
            }
        }
        if (group.empty() && _failing && Clock::now() - _lastProbe >= kProbeInterval) {
            group.push_back(ProbeJob());
        }
        if (!group.empty() || _downloads.HasPending()) {
            RunGroup(group);
            group.clear();
        }
        if (stopping) {
            std::lock_guard lock(_mutex);
            if (_jobs.empty()) {
                return;
            }
        }
        if (Clock::now() - _lastRefresh >= kRefreshInterval) {
            RefreshFigures();
        }
    }
}

StoreWriter::Job StoreWriter::ProbeJob() {
    _lastProbe = Clock::now();
    return {[](LevelStore& store) { store.ProbeWrite(); }, [](std::exception_ptr) {},
            Clock::now() + std::chrono::minutes(1)};
}

void StoreWriter::ReportFailure(const std::string& what) {
    // A full disk or a read-only store fails every group: say so now and then, not each time.
    const auto now = Clock::now();
    if (now - _lastFailureReport >= kFailureReportInterval) {
        _lastFailureReport = now;
        _log.Error("writer: " + what);
    }
}

void StoreWriter::RunGroup(std::deque<Job>& jobs) {
    const auto now = Clock::now();
    std::vector<std::exception_ptr> errors(jobs.size());
    const auto failAll = [&](std::exception_ptr error) {
        for (Job& job : jobs) {
            job.done(error);
        }
    };
    // A write whose requester has stopped waiting is not done at all.
    std::deque<Job> live;
    for (Job& job : jobs) {
        if (job.deadline <= now) {
            job.done(std::make_exception_ptr(StoreError("the write waited too long for its turn")));
        } else {
            live.push_back(std::move(job));
        }
    }
    jobs.swap(live);
    errors.assign(jobs.size(), nullptr);
    std::vector<bool> skipped(jobs.size(), false);
    bool failed = false;
    auto counts = _downloads.Take();
    if (!_writable) {
        _downloads.Restore(counts);
        failAll(std::make_exception_ptr(StoreError("the store is read-only")));
        return;
    }
    _groupStartNanos.store(Nanos(now), std::memory_order_relaxed);
    const auto finish = [&] { _groupStartNanos.store(0, std::memory_order_relaxed); };
    try {
        _store->BeginGroup();
    } catch (const std::exception& error) {
        finish();
        _failing = true;
        _downloads.Restore(counts);
        ReportFailure(error.what());
        failAll(std::current_exception());
        return;
    }
    try {
        for (std::size_t i = 0; i < jobs.size(); ++i) {
            // The group may have waited for the database lock: a write whose requester was
            // answered 503 meanwhile is not done after all.
            if (jobs[i].deadline <= Clock::now()) {
                errors[i] = std::make_exception_ptr(StoreError("the write waited too long"));
                skipped[i] = true;
                continue;
            }
            _store->Savepoint();
            try {
                jobs[i].work(*_store);
                _store->ReleaseSavepoint();
            } catch (...) {
                errors[i] = std::current_exception();
                // Refusals are answers, not failures of the store.
                failed |= IsStoreError(errors[i]);
                _store->RollbackToSavepoint();
            }
        }
        if (!counts.empty()) {
            _store->Savepoint();
            try {
                _store->AddDownloads(counts);
                _store->ReleaseSavepoint();
            } catch (const std::exception& error) {
                _store->RollbackToSavepoint();
                failed = true;
                ReportFailure(std::string("download counts kept for later: ") + error.what());
                _downloads.Restore(counts);
                counts.clear();
            }
        }
        _store->CommitGroup();
    } catch (const std::exception& error) {
        // The transaction itself broke (lost connection, full disk at commit): nothing of the
        // group stands.
        try {
            _store->RollbackGroup();
        } catch (...) {
        }
        finish();
        _failing = true;
        _downloads.Restore(counts);
        ReportFailure(error.what());
        failAll(std::current_exception());
        return;
    }
    finish();
    _groups.fetch_add(1, std::memory_order_relaxed);
    // The store failed a write of the group when one threw the store's error (a lock wait
    // that timed out); writes the store merely refused say nothing of it.
    bool wrote = !counts.empty();
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        wrote |= !skipped[i] && errors[i] == nullptr;
    }
    if (failed) {
        _failing = true;
    } else if (wrote) {
        _failing = false;
    }
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        jobs[i].done(errors[i]);
    }
    try {
        _store->AfterGroup();
    } catch (const std::exception& error) {
        ReportFailure(std::string("housekeeping: ") + error.what());
    }
}

void StoreWriter::RefreshFigures() {
    _lastRefresh = Clock::now();
    try {
        _levels.store(_store->CountLevels(), std::memory_order_relaxed);
        _players.store(_store->CountPlayers(), std::memory_order_relaxed);
    } catch (const std::exception& error) {
        ReportFailure(std::string("counting levels and players: ") + error.what());
    }
}

}  // namespace server
