#pragma once

#include <future>
#include <type_traits>
#include <utility>

namespace engine {

// Whether work may run beside the main thread. A browser page that is not cross-origin isolated
// has no shared memory and so no threads: there, work handed over runs on the main thread.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool HAS_WORKER_THREADS = false;
#else
inline constexpr bool HAS_WORKER_THREADS = true;
#endif

// Runs the work on a thread of its own, or at once where there are none; the future is ready when
// the work is done either way.
template <typename Work>
std::future<std::invoke_result_t<std::decay_t<Work>>> RunBeside(Work&& work) {
    if constexpr (HAS_WORKER_THREADS) {
        return std::async(std::launch::async, std::forward<Work>(work));
    } else {
        std::packaged_task<std::invoke_result_t<std::decay_t<Work>>()> task(
            std::forward<Work>(work));
        auto done = task.get_future();
        task();
        return done;
    }
}

}  // namespace engine
