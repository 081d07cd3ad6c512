#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "solver/KeyBlocks.h"
#include "solver/LevelSolver.h"
#include "solver/PackedKey.h"
#include "solver/SolverBoard.h"
#include "solver/StateTable.h"
#include "solver/WorkerPool.h"

// The meet-in-the-middle search of LevelSolver over positions packed into keys of type Key.
//
// A layer is expanded block by block. With several threads, a large block goes in three steps that
// the threads share: the successors of each thread's part of the block are made and bucketed by the
// table shard of their key; each shard's successors enter the table in the order they were made;
// each part's new positions are gathered in that order. So every position keeps the move of the
// first position that reached it, and the frontiers, the meeting and the counts are those of the
// search made one position at a time, whatever the number of threads.
template <typename Key>
class BidirectionalSearch {
public:
    using Clock = std::chrono::steady_clock;

    BidirectionalSearch(const SolverBoard& board, const SolverLimits& limits,
                        const SolverProgress& progress);

    // Searches from the board's start to its goal, which differ and are both not lost. Fills every
    // field of the result but Seconds.
    SolverResult Run(Clock::time_point started);

private:
    static constexpr std::size_t NB_SHARDS = StateTable<Key>::NB_SHARDS;

    struct Side {
        StateTable<Key> Reached;
        KeyBlocks<Key> Frontier;
        int Depth = 0;
    };

    // What one thread made from its part of a block.
    struct Chunk {
        // The successors by shard, in the order they were made, with the code of their move; once
        // inserted, the code is overwritten by the successor's Verdict.
        std::array<std::vector<Key>, NB_SHARDS> Keys;
        std::array<std::vector<std::uint8_t>, NB_SHARDS> Codes;
        // The shard of each successor in the order they were made.
        std::vector<std::uint8_t> ShardSequence;
        // The successors new to the side, in the order they were made, up to the first meeting.
        std::vector<Key> NewKeys;
        bool Meets = false;

        std::size_t MemoryBytes() const;
    };

    enum class LayerEnd { Complete, Met, StateLimit, TimeLimit };

    LayerEnd ExpandLayer(Side& side, const Side& other, KeyBlocks<Key>& next);
    // Expands a block one position at a time, on this thread.
    LayerEnd ExpandInOrder(std::span<const Key> positions, Side& side, const Side& other,
                           KeyBlocks<Key>& next);
    // Expands a block on every thread, with the same outcome.
    LayerEnd ExpandShared(std::span<const Key> positions, Side& side, const Side& other,
                          KeyBlocks<Key>& next);
    void MakeSuccessors(std::span<const Key> positions, Chunk& chunk) const;
    static void InsertShard(std::size_t shard, Chunk& chunk, Side& side, const Side& other);
    static void GatherNewKeys(Chunk& chunk);
    LayerEnd TakeNewKeys(KeyBlocks<Key>& next);
    void RecordPeakMemory(const Side& side, const Side& other, const KeyBlocks<Key>& next,
                          int nbThreads);
    std::vector<std::uint8_t> PathFromRoot(const StateTable<Key>& reached, SolverState state) const;
    Solution BuildSolution(const Side& forward, const Side& backward) const;

    const SolverBoard& _board;
    const SolverLimits& _limits;
    const SolverProgress& _progress;
    const PackedKey<Key> _keys;
    const int _nbThreads;
    Clock::time_point _started;
    // Made when the first block large enough to share comes.
    std::unique_ptr<WorkerPool> _pool;
    std::vector<Chunk> _chunks;
    // The in-order expansion's successors of one position, and new positions of one block.
    std::vector<std::pair<Key, std::uint8_t>> _successors;
    std::vector<Key> _newKeys;
    std::uint64_t _nbStates = 0;
    std::uint64_t _nbExpansions = 0;
    std::size_t _peakMemoryBytes = 0;
    Key _meeting{};
};

extern template class BidirectionalSearch<NarrowKey>;
extern template class BidirectionalSearch<WideKey>;
