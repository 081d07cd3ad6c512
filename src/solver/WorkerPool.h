#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Threads that run the tasks of one call at a time, the calling thread working with them.
class WorkerPool {
public:
    // nbThreads counts the caller: a pool of one starts no thread.
    explicit WorkerPool(int nbThreads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    int NbThreads() const { return static_cast<int>(_threads.size()) + 1; }

    // Runs task(i) for every i in [0, nbTasks) and returns once all have ended; rethrows the first
    // exception a task threw.
    void Run(std::size_t nbTasks, const std::function<void(std::size_t)>& task);

    // The cores this process may run on.
    static int NbUsableCores();

private:
    void WorkOnCurrentCall();
    void WorkerLoop();

    std::vector<std::thread> _threads;
    std::mutex _mutex;
    std::condition_variable _started;
    std::condition_variable _finished;
    // Bumped for each call, so that a worker joins every call once.
    std::uint64_t _call = 0;
    bool _stopping = false;
    const std::function<void(std::size_t)>* _task = nullptr;
    std::size_t _nbTasks = 0;
    std::atomic<std::size_t> _nextTask{0};
    int _nbBusyWorkers = 0;
    std::exception_ptr _failure;
};
