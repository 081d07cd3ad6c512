/*
 * Gathers downloads per level number under one mutex, skipping repeats by the same client. Count
 * checks two generations of remembered keys, then raises the level's pending count. Take hands
 * those counts over and leaves none behind, and Restore merges them back with whatever was counted
 * in between.
 */
#include "server/DownloadCounter.h"

#include <functional>
#include <limits>

namespace server {

DownloadCounter::DownloadCounter(std::chrono::minutes recount, const ServiceLog* log)
    : _recount(recount), _log(log), _generationStart(Clock::now()) {}

void DownloadCounter::Count(int number, std::string_view client, Clock::time_point now) {
    // A 64-bit digest stands for the pair: a rare collision costs one uncounted download.
    const std::uint64_t key =
        std::hash<std::string_view>{}(client) * 0x9E3779B97F4A7C15ULL ^
        static_cast<std::uint64_t>(static_cast<unsigned>(number));
    std::lock_guard lock(_mutex);
    if (_recount.count() > 0) {
        if (now - _generationStart >= _recount) {
            // The older set is dropped as a whole, so keys expire without a time stored for each.
            _previous.swap(_current);
            _current.clear();
            _generationStart = now;
        }
        // A repeat does not renew its key, so a client that keeps asking is counted again once the
        // key has aged out.
        if (_current.contains(key) || _previous.contains(key)) {
            return;
        }
        if (_current.size() >= MAX_REMEMBERED) {
            _forgotten += _previous.size();
            if (_log != nullptr) {
                _log->Info("downloads: " + std::to_string(MAX_REMEMBERED) +
                           " (address, level) pairs remembered within the recount time; the " +
                           std::to_string(_previous.size()) + " older ones are forgotten early");
            }
            // The full set lives on as the older generation, so the two together never hold more
            // than twice MAX_REMEMBERED keys.
            _previous.swap(_current);
            _current.clear();
            _generationStart = now;
        }
        _current.insert(key);
    }
    const auto found = _pending.find(number);
    if (found != _pending.end()) {
        if (found->second < std::numeric_limits<long long>::max()) {
            ++found->second;
        }
        return;
    }
    // Only a level not yet pending is turned away; those already waiting go on counting.
    if (_pending.size() >= MAX_PENDING_LEVELS) {
        ++_dropped;
        return;
    }
    _pending.emplace(number, 1);
}

std::unordered_map<int, long long> DownloadCounter::Take() {
    std::lock_guard lock(_mutex);
    std::unordered_map<int, long long> taken;
    taken.swap(_pending);
    return taken;
}

void DownloadCounter::Restore(const std::unordered_map<int, long long>& counts) {
    std::lock_guard lock(_mutex);
    for (const auto& [number, count] : counts) {
        long long& pending = _pending[number];
        // Compares with the room left, because the sum itself could overflow.
        pending = count > std::numeric_limits<long long>::max() - pending
                      ? std::numeric_limits<long long>::max()
                      : pending + count;
    }
}

bool DownloadCounter::HasPending() const {
    std::lock_guard lock(_mutex);
    return !_pending.empty();
}

unsigned long long DownloadCounter::Dropped() const {
    std::lock_guard lock(_mutex);
    return _dropped;
}

unsigned long long DownloadCounter::Forgotten() const {
    std::lock_guard lock(_mutex);
    return _forgotten;
}

}  // namespace server
