#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "solver/PackedKey.h"

// The positions one side of the search has reached, each with the code of the move that reached it
// (from which its parent is recomputed, so no parent pointer is stored). The table is split into
// NB_SHARDS shards by the top bits of the key's hash, each an open-addressing array with linear
// probing that grows on its own: growing holds one shard twice, never the whole table, and threads
// may fill different shards at once.
template <typename Key>
class StateTable {
public:
    static constexpr int SHARD_BITS = 8;
    static constexpr std::size_t NB_SHARDS = std::size_t{1} << SHARD_BITS;

    static std::size_t ShardOf(std::uint64_t hash) { return hash >> (64 - SHARD_BITS); }

    StateTable();

    // Adds the key with its move code; false when it was already there (nothing changes then).
    bool Insert(Key key, std::uint8_t moveCode) { return Insert(key, HashKey(key), moveCode); }
    std::optional<std::uint8_t> Find(Key key) const { return Find(key, HashKey(key)); }
    // The same, given the key's hash. Calls for keys of different shards may run at once.
    bool Insert(Key key, std::uint64_t hash, std::uint8_t moveCode);
    std::optional<std::uint8_t> Find(Key key, std::uint64_t hash) const;
    // Starts loading the home slot of a key of this hash into the cache, ahead of a call above.
    void Prefetch(std::uint64_t hash) const {
        const Shard& shard = _shards[ShardOf(hash)];
        __builtin_prefetch(&shard.Keys[hash & shard.Mask]);
    }

    std::size_t Size() const;
    std::size_t MemoryBytes() const;
    // The bytes of the largest shard, which a growth holds twice for a moment.
    std::size_t LargestShardBytes() const;

private:
    struct Shard {
        std::vector<Key> Keys;
        std::vector<std::uint8_t> MoveCodes;
        std::size_t Size = 0;
        std::size_t Mask = 0;
    };

    static std::size_t SlotOf(const Shard& shard, Key key, std::uint64_t hash);
    static void Grow(Shard& shard);

    std::array<Shard, NB_SHARDS> _shards;
};

extern template class StateTable<NarrowKey>;
extern template class StateTable<WideKey>;
