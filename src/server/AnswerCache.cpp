#include "server/AnswerCache.h"

#include <functional>

namespace server {

AnswerCache::AnswerCache(std::size_t maxEntries)
    : _maxPerShard(std::max<std::size_t>(1, maxEntries / kShards)) {}

AnswerCache::Shard& AnswerCache::ShardOf(const std::string& key) {
    return _shards[std::hash<std::string>{}(key) % kShards];
}

std::atomic<unsigned long long>& AnswerCache::Generation(int world) const {
    return _generations[static_cast<std::size_t>(world) % WORLDS];
}

std::shared_ptr<const ReadyAnswer> AnswerCache::Find(const std::string& key, int world,
                                                     Clock::time_point now) {
    const unsigned long long generation = Generation(world).load(std::memory_order_acquire);
    Shard& shard = ShardOf(key);
    std::lock_guard lock(shard.mutex);
    const auto found = shard.entries.find(key);
    if (found == shard.entries.end()) {
        return nullptr;
    }
    if (found->second.generation != generation || found->second.expires <= now) {
        shard.entries.erase(found);
        return nullptr;
    }
    return found->second.answer;
}

AnswerCache::Ticket AnswerCache::Take(int world) const {
    return {world, Generation(world).load(std::memory_order_acquire)};
}

void AnswerCache::Store(const std::string& key, const Ticket& ticket,
                        std::shared_ptr<const ReadyAnswer> answer, Clock::time_point now) {
    Shard& shard = ShardOf(key);
    std::lock_guard lock(shard.mutex);
    // Checked under the shard's lock: a drop after this point finds the entry's generation old.
    if (Generation(ticket.world).load(std::memory_order_acquire) != ticket.generation) {
        return;
    }
    if (shard.entries.size() >= _maxPerShard && !shard.entries.contains(key)) {
        // Full (many players' own lists): start this shard over rather than grow.
        shard.entries.clear();
    }
    shard.entries.insert_or_assign(key, Entry{std::move(answer), ticket.generation, now + MAX_AGE});
}

void AnswerCache::DropWorld(int world) {
    Generation(world).fetch_add(1, std::memory_order_acq_rel);
}

}  // namespace server
