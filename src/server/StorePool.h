#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <vector>

namespace server {

// Threads that run the requests needing the store, away from the event loops: a slow store
// then slows only the requests that use it, never the connections around them. Each thread
// owns one slot (its store connection and what goes with it).
template <typename Slot>
class StorePool {
public:
    using Clock = std::chrono::steady_clock;
    // Called with the thread's slot, or with nullptr when the task's deadline passed before a
    // thread was free or the pool is stopping: the task must then only release what it holds.
    using Task = std::function<void(Slot*)>;

    explicit StorePool(std::vector<std::unique_ptr<Slot>> slots) : _slots(std::move(slots)) {
        for (auto& slot : _slots) {
            _threads.emplace_back([this, &slot = *slot] { Loop(slot); });
        }
    }
    ~StorePool() { Stop(); }
    StorePool(const StorePool&) = delete;
    StorePool& operator=(const StorePool&) = delete;

    void Submit(Task task, Clock::time_point deadline) {
        {
            std::lock_guard lock(_mutex);
            if (!_stopping) {
                _tasks.push_back({std::move(task), deadline});
                _wake.notify_one();
                return;
            }
        }
        task(nullptr);
    }

    // Waits for the tasks running now; the queued ones get nullptr.
    void Stop() {
        {
            std::lock_guard lock(_mutex);
            if (_stopping) {
                return;
            }
            _stopping = true;
        }
        _wake.notify_all();
        for (std::thread& thread : _threads) {
            thread.join();
        }
        for (Queued& queued : _tasks) {
            queued.task(nullptr);
        }
        _tasks.clear();
    }

private:
    struct Queued {
        Task task;
        Clock::time_point deadline;
    };

    void Loop(Slot& slot) {
        pthread_setname_np(pthread_self(), "quoxle-store");
        for (;;) {
            Queued queued;
            {
                std::unique_lock lock(_mutex);
                _wake.wait(lock, [&] { return !_tasks.empty() || _stopping; });
                if (_stopping) {
                    return;
                }
                queued = std::move(_tasks.front());
                _tasks.pop_front();
            }
            queued.task(queued.deadline <= Clock::now() ? nullptr : &slot);
        }
    }

    std::vector<std::unique_ptr<Slot>> _slots;
    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<Queued> _tasks;
    bool _stopping = false;
    std::vector<std::thread> _threads;
};

}  // namespace server
