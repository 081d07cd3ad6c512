#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "server/AnswerHead.h"

namespace server {

// Scrambled list answers, ready to send, keyed by what an answer depends on (list, world, page,
// and the player for a player's own list). A new level or solution drops every answer of its
// world at once; counts and ratings may show up to MAX_AGE late, since every answer expires.
// An answer computed from a read that began before a drop is not kept: the reader takes a
// ticket first and stores only if no drop of its world came in between.
class AnswerCache {
public:
    using Clock = std::chrono::steady_clock;

    static constexpr std::chrono::milliseconds MAX_AGE{1000};
    static constexpr int WORLDS = 8;

    struct Ticket {
        int world;
        unsigned long long generation;
    };

    explicit AnswerCache(std::size_t maxEntries = 20000);

    std::shared_ptr<const ReadyAnswer> Find(const std::string& key, int world,
                                            Clock::time_point now = Clock::now());
    Ticket Take(int world) const;
    void Store(const std::string& key, const Ticket& ticket,
               std::shared_ptr<const ReadyAnswer> answer, Clock::time_point now = Clock::now());
    // Every answer of the world is stale from now on.
    void DropWorld(int world);

private:
    struct Entry {
        std::shared_ptr<const ReadyAnswer> answer;
        unsigned long long generation;
        Clock::time_point expires;
    };
    static constexpr std::size_t kShards = 16;
    struct Shard {
        std::mutex mutex;
        std::unordered_map<std::string, Entry> entries;
    };

    Shard& ShardOf(const std::string& key);
    std::atomic<unsigned long long>& Generation(int world) const;

    std::size_t _maxPerShard;
    std::array<Shard, kShards> _shards;
    mutable std::array<std::atomic<unsigned long long>, WORLDS> _generations{};
};

}  // namespace server
