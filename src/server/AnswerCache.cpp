/*
 * Keeps finished list answers in separately locked shards and checks them against a numbered log
 * of changes per world. A reader calls Take before it reads its data and Store afterwards, while
 * Apply logs each write. Find and Store both use CheckSince to learn whether a logged change
 * touches the page. They lock the shard first and then the log, and Apply locks the log alone, so
 * these locks cannot deadlock.
 */
#include "server/AnswerCache.h"

#include <functional>

namespace server {

AnswerCache::AnswerCache(std::size_t maxEntries)
    : _maxPerShard(std::max<std::size_t>(1, maxEntries / kShards)) {}

AnswerCache::Shard& AnswerCache::ShardOf(const std::string& key) {
    return _shards[std::hash<std::string>{}(key) % kShards];
}

AnswerCache::WorldLog& AnswerCache::Log(int world) const {
    return _logs[static_cast<std::size_t>(world) % WORLDS];
}

std::optional<unsigned long long> AnswerCache::CheckSince(const ListedPage& page,
                                                          unsigned long long since) const {
    WorldLog& log = Log(page.world);
    std::lock_guard lock(log.mutex);
    const unsigned long long last = log.last.load(std::memory_order_relaxed);
    // The number must come from this same world's log, so it never exceeds last and the unsigned
    // difference counts the changes missed. At 1024 the ring still holds them all; at 1025 the
    // oldest is overwritten and the page is given up.
    if (last - since > KEPT_CHANGES) {
        return std::nullopt;
    }
    for (unsigned long long n = since + 1; n <= last; ++n) {
        if (page.ChangedBy(log.changes[n % KEPT_CHANGES])) {
            return std::nullopt;
        }
    }
    return last;
}

std::optional<AnswerCache::Hit> AnswerCache::Find(const std::string& key, Clock::time_point now) {
    Shard& shard = ShardOf(key);
    std::lock_guard lock(shard.mutex);
    const auto found = shard.entries.find(key);
    if (found == shard.entries.end()) {
        return std::nullopt;
    }
    Entry& entry = found->second;
    if (entry.expires <= now) {
        shard.entries.erase(found);
        return std::nullopt;
    }
    const int world = entry.page.world;
    // While the world has no newer change, a hit needs only this atomic read and not the log's
    // mutex.
    if (Log(world).last.load(std::memory_order_acquire) != entry.checked) {
        const auto checked = CheckSince(entry.page, entry.checked);
        if (!checked) {
            shard.entries.erase(found);
            return std::nullopt;
        }
        // Moving the mark forward spares the next lookup the changes just checked.
        entry.checked = *checked;
    }
    return Hit{entry.answer, {world, entry.checked}, entry.expires};
}

AnswerCache::Ticket AnswerCache::Take(int world) const {
    return {world, Log(world).last.load(std::memory_order_acquire)};
}

void AnswerCache::Store(const std::string& key, const Ticket& ticket, ListedPage page,
                        std::shared_ptr<const ReadyAnswer> answer, Clock::time_point now) {
    Shard& shard = ShardOf(key);
    std::lock_guard lock(shard.mutex);
    const auto checked = CheckSince(page, ticket.change);
    if (!checked) {
        return;
    }
    // With the default 20000 entries a shard holds 1250. Replacing a key already present adds
    // nothing, so it does not clear the shard.
    if (shard.entries.size() >= _maxPerShard && !shard.entries.contains(key)) {
        // Full (many players' own lists): start this shard over rather than grow.
        shard.entries.clear();
    }
    shard.entries.insert_or_assign(
        key, Entry{std::move(answer), std::move(page), *checked, now + MAX_AGE});
}

void AnswerCache::Apply(ListChange change) {
    WorldLog& log = Log(change.world);
    std::lock_guard lock(log.mutex);
    const unsigned long long next = log.last.load(std::memory_order_relaxed) + 1;
    // Change 1025 lands in slot 1 and overwrites change 1.
    log.changes[next % KEPT_CHANGES] = std::move(change);
    log.last.store(next, std::memory_order_release);
}

}  // namespace server
