#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "server/AnswerHead.h"
#include "server/ListChange.h"

namespace server {

// List answers, ready to send, keyed by what an answer depends on (list, world, page, and the
// player for a player's own list). A committed new level or solution drops only the pages it
// changes (ListedPage::ChangedBy); counts and ratings may show up to MAX_AGE late, since every
// answer expires.
//
// Each world numbers its changes. A page is kept with the number of the last change it was
// checked against, and checked against the later ones when next found; the last KEPT_CHANGES
// are remembered, a page older than them is dropped. A reader takes a ticket before it reads
// the store, and its page is checked against the changes after the ticket before it is kept,
// so a page read before a change that it misses is never kept.
class AnswerCache {
public:
    using Clock = std::chrono::steady_clock;

    static constexpr std::chrono::milliseconds MAX_AGE{1000};
    static constexpr int WORLDS = 8;
    static constexpr std::size_t KEPT_CHANGES = 1024;

    struct Ticket {
        int world = 0;
        unsigned long long change = 0;
    };
    struct Hit {
        std::shared_ptr<const ReadyAnswer> answer;
        // Good as long as no later change of the world comes, and not past expires.
        Ticket checked;
        Clock::time_point expires;
    };

    explicit AnswerCache(std::size_t maxEntries = 20000);

    std::optional<Hit> Find(const std::string& key, Clock::time_point now = Clock::now());
    Ticket Take(int world) const;
    void Store(const std::string& key, const Ticket& ticket, ListedPage page,
               std::shared_ptr<const ReadyAnswer> answer, Clock::time_point now = Clock::now());
    // A committed write: the pages it changes are stale from now on.
    void Apply(ListChange change);
    // No change of the ticket's world came after it.
    bool IsCurrent(const Ticket& ticket) const {
        return Log(ticket.world).last.load(std::memory_order_acquire) == ticket.change;
    }

private:
    struct Entry {
        std::shared_ptr<const ReadyAnswer> answer;
        ListedPage page;
        unsigned long long checked;
        Clock::time_point expires;
    };
    static constexpr std::size_t kShards = 16;
    struct Shard {
        std::mutex mutex;
        std::unordered_map<std::string, Entry> entries;
    };
    struct WorldLog {
        std::atomic<unsigned long long> last{0};
        std::mutex mutex;
        // Change n is at n % KEPT_CHANGES.
        std::array<ListChange, KEPT_CHANGES> changes;
    };

    Shard& ShardOf(const std::string& key);
    WorldLog& Log(int world) const;
    // Checks the page against the changes of its world after the given one: the last change
    // it is good after, or nothing when one of them changes it.
    std::optional<unsigned long long> CheckSince(const ListedPage& page,
                                                 unsigned long long since) const;

    std::size_t _maxPerShard;
    std::array<Shard, kShards> _shards;
    mutable std::array<WorldLog, WORLDS> _logs;
};

}  // namespace server
