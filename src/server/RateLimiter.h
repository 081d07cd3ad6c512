#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace server {

// A token bucket per client address: a burst of perMinute requests, refilled evenly over a
// minute. Shared by every worker.
class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;

    // perMinute 0 lets everything through.
    explicit RateLimiter(unsigned perMinute);

    // When refused and retryAfter is given, it receives the whole seconds until the next
    // request would be allowed.
    bool Allow(const std::string& address, Clock::time_point now = Clock::now(),
               unsigned* retryAfter = nullptr);

private:
    struct Bucket {
        double tokens;
        Clock::time_point last;
    };

    // Forgets addresses whose buckets have refilled, so the table stays small.
    void Prune(Clock::time_point now);

    double _perMinute;
    std::mutex _mutex;
    std::unordered_map<std::string, Bucket> _buckets;
};

}  // namespace server
