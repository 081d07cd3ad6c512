/*
 * Shares out the task numbers of one call among a fixed set of threads through an atomic counter.
 * Run publishes the call under the mutex, wakes the workers, takes tasks itself, then waits until
 * every worker has checked in. The call's state is shared by all threads, so with workers present
 * Run must not be entered again, from a task or another thread, before it returns.
 */
#include "solver/WorkerPool.h"

#include <algorithm>

#ifdef __linux__
#include <sched.h>
#endif

WorkerPool::WorkerPool(int nbThreads) {
    for (int i = 1; i < nbThreads; ++i) {
        _threads.emplace_back([this] { WorkerLoop(); });
    }
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _started.notify_all();
    for (std::thread& thread : _threads) {
        thread.join();
    }
}

int WorkerPool::NbUsableCores() {
#ifdef __linux__
    cpu_set_t cores;
    if (sched_getaffinity(0, sizeof(cores), &cores) == 0) {
        return std::max(1, CPU_COUNT(&cores));
    }
#endif
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

void WorkerPool::Run(std::size_t nbTasks, const std::function<void(std::size_t)>& task) {
    if (_threads.empty() || nbTasks <= 1) {
        for (std::size_t i = 0; i < nbTasks; ++i) {
            task(i);
        }
        return;
    }
    {
        std::lock_guard lock(_mutex);
        _task = &task;
        _nbTasks = nbTasks;
        _nextTask.store(0);
        // Counts every worker, even one that wakes too late to get a task: Run must not return
        // while one could still read the caller's task.
        _nbBusyWorkers = static_cast<int>(_threads.size());
        _failure = nullptr;
        ++_call;
    }
    _started.notify_all();
    WorkOnCurrentCall();
    std::unique_lock lock(_mutex);
    _finished.wait(lock, [&] { return _nbBusyWorkers == 0; });
    _task = nullptr;
    if (_failure) {
        std::rethrow_exception(_failure);
    }
}

void WorkerPool::WorkOnCurrentCall() {
    // Each thread stops at its first number past the end. A throwing task does not end the loop,
    // so the remaining tasks still run.
    for (std::size_t i = _nextTask.fetch_add(1); i < _nbTasks; i = _nextTask.fetch_add(1)) {
        try {
            (*_task)(i);
        } catch (...) {
            std::lock_guard lock(_mutex);
            if (!_failure) {
                _failure = std::current_exception();
            }
        }
    }
}

void WorkerPool::WorkerLoop() {
    std::uint64_t joined = 0;
    while (true) {
        {
            std::unique_lock lock(_mutex);
            // Comparing call numbers lets a worker that was not yet waiting at the notification
            // still join the call.
            _started.wait(lock, [&] { return _stopping || _call != joined; });
            if (_stopping) {
                return;
            }
            joined = _call;
        }
        WorkOnCurrentCall();
        std::lock_guard lock(_mutex);
        if (--_nbBusyWorkers == 0) {
            _finished.notify_one();
        }
    }
}
