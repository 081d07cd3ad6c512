/*
 * Keeps packed positions with a one-byte move code in shards that are separate hash tables. The
 * top bits of a hash pick the shard and its low bits the home slot, from which SlotOf probes
 * forward for insertion, lookup and regrowth alike. Keys are never removed, so a probe may stop at
 * the first free slot. Nothing here locks: threads that insert at once must work on different
 * shards.
 */
#include "solver/StateTable.h"

#include <algorithm>

namespace {

constexpr std::size_t INITIAL_SHARD_CAPACITY = 16;

}  // namespace

template <typename Key>
StateTable<Key>::StateTable() {
    for (Shard& shard : _shards) {
        shard.Keys.assign(INITIAL_SHARD_CAPACITY, PackedKey<Key>::FREE);
        shard.MoveCodes.resize(INITIAL_SHARD_CAPACITY);
        shard.Mask = INITIAL_SHARD_CAPACITY - 1;
    }
}

template <typename Key>
std::size_t StateTable<Key>::SlotOf(const Shard& shard, Key key, std::uint64_t hash) {
    // Capacities stay powers of two, so the mask wraps the probe: with 16 slots, 15 is followed by
    // (15 + 1) & 15 = 0. The load limit in Insert leaves a free slot to end the loop.
    std::size_t slot = hash & shard.Mask;
    while (shard.Keys[slot] != PackedKey<Key>::FREE && shard.Keys[slot] != key) {
        slot = (slot + 1) & shard.Mask;
    }
    return slot;
}

template <typename Key>
bool StateTable<Key>::Insert(Key key, std::uint64_t hash, std::uint8_t moveCode) {
    Shard& shard = _shards[ShardOf(hash)];
    // Kept at most 70% full so that probe runs stay short.
    if ((shard.Size + 1) * 10 > shard.Keys.size() * 7) {
        // The twelfth key of a 16-slot shard gives 120 > 112 and doubles it. Growing moves keys,
        // so the slot is looked up only afterwards.
        Grow(shard);
    }
    const std::size_t slot = SlotOf(shard, key, hash);
    if (shard.Keys[slot] != PackedKey<Key>::FREE) {
        return false;
    }
    shard.Keys[slot] = key;
    shard.MoveCodes[slot] = moveCode;
    ++shard.Size;
    return true;
}

template <typename Key>
std::optional<std::uint8_t> StateTable<Key>::Find(Key key, std::uint64_t hash) const {
    const Shard& shard = _shards[ShardOf(hash)];
    const std::size_t slot = SlotOf(shard, key, hash);
    if (shard.Keys[slot] == PackedKey<Key>::FREE) {
        return std::nullopt;
    }
    return shard.MoveCodes[slot];
}

template <typename Key>
std::size_t StateTable<Key>::Size() const {
    std::size_t size = 0;
    for (const Shard& shard : _shards) {
        size += shard.Size;
    }
    return size;
}

template <typename Key>
std::size_t StateTable<Key>::MemoryBytes() const {
    std::size_t bytes = 0;
    for (const Shard& shard : _shards) {
        bytes += shard.Keys.capacity() * sizeof(Key) + shard.MoveCodes.capacity();
    }
    return bytes;
}

template <typename Key>
std::size_t StateTable<Key>::LargestShardBytes() const {
    std::size_t bytes = 0;
    for (const Shard& shard : _shards) {
        bytes = std::max(bytes, shard.Keys.capacity() * sizeof(Key) + shard.MoveCodes.capacity());
    }
    return bytes;
}

template <typename Key>
void StateTable<Key>::Grow(Shard& shard) {
    std::vector<Key> oldKeys(shard.Keys.size() * 2, PackedKey<Key>::FREE);
    std::vector<std::uint8_t> oldMoveCodes(oldKeys.size());
    oldKeys.swap(shard.Keys);
    oldMoveCodes.swap(shard.MoveCodes);
    // Must precede the reinsertion, since SlotOf wraps with it.
    shard.Mask = shard.Keys.size() - 1;
    for (std::size_t i = 0; i < oldKeys.size(); ++i) {
        if (oldKeys[i] != PackedKey<Key>::FREE) {
            // The hash is computed anew, so callers that pass one to Insert or Find must pass
            // HashKey's value, or a key would be missed after a growth.
            const std::size_t slot = SlotOf(shard, oldKeys[i], HashKey(oldKeys[i]));
            shard.Keys[slot] = oldKeys[i];
            shard.MoveCodes[slot] = oldMoveCodes[i];
        }
    }
}

template class StateTable<NarrowKey>;
template class StateTable<WideKey>;
