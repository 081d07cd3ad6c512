/*
 * Limits how often an address may call by keeping a token count per address, topped up on each
 * call from the time passed, all under one mutex.
 */
#include "server/RateLimiter.h"

#include <algorithm>
#include <cmath>

namespace server {
namespace {

constexpr std::size_t kPruneAbove = 10000;

}  // namespace

RateLimiter::RateLimiter(unsigned perMinute) : _perMinute(perMinute) {}

bool RateLimiter::Allow(const std::string& address, Clock::time_point now, unsigned* retryAfter) {
    if (_perMinute <= 0) {
        return true;
    }
    std::lock_guard lock(_mutex);
    if (_buckets.size() > kPruneAbove) {
        Prune(now);
    }
    // A new address starts with a full bucket; an existing one keeps its state.
    Bucket& bucket = _buckets.try_emplace(address, Bucket{_perMinute, now}).first->second;
    const double minutes = std::chrono::duration<double>(now - bucket.last).count() / 60;
    bucket.tokens = std::min(_perMinute, bucket.tokens + minutes * _perMinute);
    bucket.last = now;
    if (bucket.tokens < 1) {
        // At 30 a minute with 0.25 tokens left, 0.75 * 60 / 30 is 1.5 seconds, rounded up to 2.
        if (retryAfter != nullptr) {
            *retryAfter = static_cast<unsigned>(std::ceil((1 - bucket.tokens) * 60 / _perMinute));
        }
        return false;
    }
    bucket.tokens -= 1;
    return true;
}

void RateLimiter::Prune(Clock::time_point now) {
    std::erase_if(_buckets, [&](const auto& entry) {
        const double minutes = std::chrono::duration<double>(now - entry.second.last).count() / 60;
        // A bucket that is full again equals a fresh one, so dropping it changes no later
        // decision.
        return entry.second.tokens + minutes * _perMinute >= _perMinute;
    });
}

}  // namespace server
