/*
 * Looks for a shortest path by growing breadth-first layers from the start and from the goal until
 * they touch. Run picks the side, ExpandLayer walks its frontier, and each block goes through
 * ExpandInOrder or ExpandShared, which fill the next frontier or set _meeting. Each side's table
 * keeps the move that first reached a position, and BuildSolution walks those moves back to both
 * roots. _nbStates and _meeting are written on the calling thread alone.
 */
#include "solver/BidirectionalSearch.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <utility>

namespace {

// Stored for a side's first position, which no move led to, and ends the walk in PathFromRoot. It
// must differ from every move code, or a path would be cut short.
constexpr std::uint8_t ROOT_CODE = 0xFF;
// How many expansions pass between two looks at the clock.
constexpr std::uint64_t CLOCK_INTERVAL = 1024;
// The smallest block worth waking the threads for.
constexpr std::size_t SHARED_BLOCK_SIZE = 2048;

// How many keys ahead a shard's insertion loads table slots.
constexpr std::size_t PREFETCH_DISTANCE = 12;

// DUPLICATE covers a position from an earlier layer as well as one made twice in the same block.
enum Verdict : std::uint8_t { DUPLICATE, NEW, MEETING };

static_assert(StateTable<NarrowKey>::NB_SHARDS <= 256,
              "a chunk keeps each successor's shard in a byte");

}  // namespace

template <typename Key>
BidirectionalSearch<Key>::BidirectionalSearch(const SolverBoard& board, const SolverLimits& limits,
                                              const SolverProgress& progress)
    : _board(board),
      _limits(limits),
      _progress(progress),
      _keys(board.NbAliens(), board.NbRows() * board.NbCols()),
      _nbThreads(limits.NbThreads > 0 ? limits.NbThreads : WorkerPool::NbUsableCores()) {}

template <typename Key>
std::size_t BidirectionalSearch<Key>::Chunk::MemoryBytes() const {
    std::size_t bytes = ShardSequence.capacity() + NewKeys.capacity() * sizeof(Key);
    for (std::size_t s = 0; s < NB_SHARDS; ++s) {
        bytes += Keys[s].capacity() * sizeof(Key) + Codes[s].capacity();
    }
    return bytes;
}

// The board must have a goal, as it is dereferenced unchecked. A start equal to the goal would go
// unnoticed, because a meeting is looked for only when a key is newly inserted.
template <typename Key>
SolverResult BidirectionalSearch<Key>::Run(Clock::time_point started) {
    _started = started;
    SolverResult result;
    Side forward;
    Side backward;
    const Key start = _keys.Pack(_board.Start());
    const Key goal = _keys.Pack(*_board.Goal());
    forward.Reached.Insert(start, ROOT_CODE);
    forward.Frontier.Append({&start, 1});
    backward.Reached.Insert(goal, ROOT_CODE);
    backward.Frontier.Append({&goal, 1});
    _nbStates = 2;

    while (true) {
        // Grow the smaller frontier by one whole layer. Before the layer no position is on both
        // sides, so every path is longer than the two depths together; hence the first meeting in
        // the layer already gives the shortest length, and any other meeting in it would tie.
        const bool growForward = forward.Frontier.Size() <= backward.Frontier.Size();
        Side& side = growForward ? forward : backward;
        const Side& other = growForward ? backward : forward;
        KeyBlocks<Key> next;
        const LayerEnd end = ExpandLayer(side, other, next);
        result.NbStatesExplored = _nbStates;
        result.PeakMemoryBytes = _peakMemoryBytes;

        if (end == LayerEnd::Met) {
            result.Status = SolverStatusEnum::Solved;
            result.ShortestSolution = BuildSolution(forward, backward);
            return result;
        }
        if (end == LayerEnd::StateLimit || end == LayerEnd::TimeLimit) {
            std::ostringstream message;
            message << "stopped at the limit of ";
            if (end == LayerEnd::StateLimit) {
                message << _limits.MaxStates << " states";
            } else {
                message << _limits.MaxSeconds << " seconds";
            }
            // Depth counts completed layers only. With depths 3 and 4, paths of up to 7 moves have
            // been ruled out, while the interrupted layer proves nothing.
            message << " after " << _nbStates << " states, no solution of up to "
                    << forward.Depth + backward.Depth << " moves";
            result.Status = SolverStatusEnum::LimitReached;
            result.Message = message.str();
            return result;
        }
        // A whole layer without a new position means this side has stored all it can reach. The
        // other root is in the other table and would have been a meeting, so no path exists.
        if (next.Size() == 0) {
            result.Status = SolverStatusEnum::NoSolution;
            result.Message = "no solution: all " + std::to_string(side.Reached.Size()) +
                             " positions reachable from the " + (growForward ? "start" : "goal") +
                             " were searched";
            return result;
        }
        side.Frontier = std::move(next);
        ++side.Depth;
        if (_progress) {
            _progress(forward.Depth, backward.Depth, _nbStates);
        }
    }
}

template <typename Key>
typename BidirectionalSearch<Key>::LayerEnd BidirectionalSearch<Key>::ExpandLayer(
    Side& side, const Side& other, KeyBlocks<Key>& next) {
    for (std::size_t b = 0; b < side.Frontier.NbBlocks(); ++b) {
        const std::span<const Key> block = side.Frontier.Block(b);
        const bool shared = _nbThreads > 1 && block.size() >= SHARED_BLOCK_SIZE;
        const LayerEnd blockEnd = shared ? ExpandShared(block, side, other, next)
                                         : ExpandInOrder(block, side, other, next);
        // Taken before the release below, while the block and its successors are both in memory.
        RecordPeakMemory(side, other, next, shared ? _nbThreads : 1);
        if (blockEnd != LayerEnd::Complete) {
            return blockEnd;
        }
        const std::uint64_t before = _nbExpansions;
        _nbExpansions += block.size();
        side.Frontier.Release(b);
        // The count grows by whole blocks and may jump over a multiple of the interval, so
        // quotients are compared: 1000 to 1600 goes from 0 to 1 and reads the clock, 1100 to 1600
        // stays at 1 and does not.
        if (_nbExpansions / CLOCK_INTERVAL != before / CLOCK_INTERVAL &&
            std::chrono::duration<double>(Clock::now() - _started).count() >= _limits.MaxSeconds) {
            return LayerEnd::TimeLimit;
        }
    }
    return LayerEnd::Complete;
}

template <typename Key>
typename BidirectionalSearch<Key>::LayerEnd BidirectionalSearch<Key>::ExpandInOrder(
    std::span<const Key> positions, Side& side, const Side& other, KeyBlocks<Key>& next) {
    _newKeys.clear();
    LayerEnd end = LayerEnd::Complete;
    for (std::size_t i = 0; i < positions.size() && end == LayerEnd::Complete; ++i) {
        // Successors are gathered first so that their table slots load while the others are
        // made: the search is bound by memory, not by the moves.
        _successors.clear();
        _board.ForEachSuccessor(_keys.Unpack(positions[i]),
                                [&](std::uint8_t code, const SolverState& successor) {
                                    const Key key = _keys.Pack(successor);
                                    const std::uint64_t hash = HashKey(key);
                                    side.Reached.Prefetch(hash);
                                    other.Reached.Prefetch(hash);
                                    _successors.emplace_back(key, code);
                                });
        for (const auto& [key, code] : _successors) {
            const std::uint64_t hash = HashKey(key);
            // A key already on this side keeps its first move, which belongs to a path at least as
            // short.
            if (!side.Reached.Insert(key, hash, code)) {
                continue;
            }
            ++_nbStates;
            // Tested before the limit, so a meeting on the very position that fills the quota
            // still counts as solved. TakeNewKeys keeps the same order.
            if (other.Reached.Find(key, hash)) {
                _meeting = key;
                return LayerEnd::Met;
            }
            _newKeys.push_back(key);
            if (_nbStates >= _limits.MaxStates) {
                end = LayerEnd::StateLimit;
                break;
            }
        }
    }
    next.Append(_newKeys);
    return end;
}

// Each step reads what the one before wrote, so this relies on the pool's Run returning only when
// its tasks are done. The counters and next are touched only in TakeNewKeys, back on this thread.
template <typename Key>
typename BidirectionalSearch<Key>::LayerEnd BidirectionalSearch<Key>::ExpandShared(
    std::span<const Key> positions, Side& side, const Side& other, KeyBlocks<Key>& next) {
    const std::size_t nbChunks = static_cast<std::size_t>(_nbThreads);
    if (!_pool) {
        _pool = std::make_unique<WorkerPool>(_nbThreads);
        _chunks.resize(nbChunks);
    }
    _pool->Run(nbChunks, [&](std::size_t c) {
        // The parts are contiguous and leave no gap: 10000 positions for 3 threads split at 3333
        // and 6666. Chunk order is therefore position order.
        const std::size_t begin = positions.size() * c / nbChunks;
        const std::size_t end = positions.size() * (c + 1) / nbChunks;
        MakeSuccessors(positions.subspan(begin, end - begin), _chunks[c]);
    });
    // One task owns a shard across all chunks, so no two tasks insert into the same shard or write
    // the same code bucket. Going through the chunks in order lets the earliest position claim a
    // key.
    _pool->Run(NB_SHARDS, [&](std::size_t shard) {
        for (Chunk& chunk : _chunks) {
            InsertShard(shard, chunk, side, other);
        }
    });
    _pool->Run(nbChunks, [&](std::size_t c) { GatherNewKeys(_chunks[c]); });
    return TakeNewKeys(next);
}

template <typename Key>
void BidirectionalSearch<Key>::MakeSuccessors(std::span<const Key> positions, Chunk& chunk) const {
    for (std::size_t s = 0; s < NB_SHARDS; ++s) {
        chunk.Keys[s].clear();
        chunk.Codes[s].clear();
    }
    chunk.ShardSequence.clear();
    for (const Key position : positions) {
        _board.ForEachSuccessor(
            _keys.Unpack(position), [&](std::uint8_t code, const SolverState& successor) {
                const Key key = _keys.Pack(successor);
                const std::size_t shard = StateTable<Key>::ShardOf(HashKey(key));
                chunk.Keys[shard].push_back(key);
                chunk.Codes[shard].push_back(code);
                // Bucketing loses the overall order, and this list restores it: successors a, b, c
                // in shards 5, 2, 5 leave a and c in bucket 5, b in bucket 2, and the sequence 5,
                // 2, 5.
                chunk.ShardSequence.push_back(static_cast<std::uint8_t>(shard));
            });
    }
}

template <typename Key>
void BidirectionalSearch<Key>::InsertShard(std::size_t shard, Chunk& chunk, Side& side,
                                           const Side& other) {
    const std::vector<Key>& keys = chunk.Keys[shard];
    std::vector<std::uint8_t>& codes = chunk.Codes[shard];
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // The probes miss the cache: start loading those of a few keys ahead.
        if (i + PREFETCH_DISTANCE < keys.size()) {
            const std::uint64_t ahead = HashKey(keys[i + PREFETCH_DISTANCE]);
            side.Reached.Prefetch(ahead);
            other.Reached.Prefetch(ahead);
        }
        const std::uint64_t hash = HashKey(keys[i]);
        if (!side.Reached.Insert(keys[i], hash, codes[i])) {
            codes[i] = DUPLICATE;
        } else {
            codes[i] = other.Reached.Find(keys[i], hash) ? MEETING : NEW;
        }
    }
}

template <typename Key>
void BidirectionalSearch<Key>::GatherNewKeys(Chunk& chunk) {
    chunk.NewKeys.clear();
    chunk.Meets = false;
    std::array<std::uint32_t, NB_SHARDS> taken{};
    for (std::uint8_t shard : chunk.ShardSequence) {
        // The cursor moves on for duplicates too, or later keys would be paired with the wrong
        // verdict. For the sequence 5, 2, 5 the third successor reads entry 1 of bucket 5.
        const std::uint32_t i = taken[shard]++;
        const std::uint8_t verdict = chunk.Codes[shard][i];
        if (verdict == DUPLICATE) {
            continue;
        }
        chunk.NewKeys.push_back(chunk.Keys[shard][i]);
        if (verdict == MEETING) {
            // The meeting key is already in NewKeys, as its last element, which is where
            // TakeNewKeys picks it up.
            chunk.Meets = true;
            return;
        }
    }
}

// Chunks are taken in position order and the first stop wins. Later successors are already in the
// table by then, but they stay out of _nbStates, which keeps the count independent of the number
// of threads.
template <typename Key>
typename BidirectionalSearch<Key>::LayerEnd BidirectionalSearch<Key>::TakeNewKeys(
    KeyBlocks<Key>& next) {
    for (const Chunk& chunk : _chunks) {
        // The search made one position at a time stops at the first new position that meets the
        // other side or that brings the count to the limit, the meeting first.
        const std::uint64_t limitAt = std::max<std::uint64_t>(
            1, _limits.MaxStates > _nbStates ? _limits.MaxStates - _nbStates : 0);
        // With a limit of 100 and 90 states stored, limitAt is 10: a meeting as the chunk's 10th
        // new key is Met, as its 11th it loses to the limit and the count ends at 100. The floor
        // of 1 keeps a chunk without new keys from reporting the limit.
        if (chunk.Meets && chunk.NewKeys.size() <= limitAt) {
            _nbStates += chunk.NewKeys.size();
            _meeting = chunk.NewKeys.back();
            return LayerEnd::Met;
        }
        if (chunk.NewKeys.size() >= limitAt) {
            _nbStates += limitAt;
            return LayerEnd::StateLimit;
        }
        next.Append(chunk.NewKeys);
        _nbStates += chunk.NewKeys.size();
    }
    return LayerEnd::Complete;
}

template <typename Key>
void BidirectionalSearch<Key>::RecordPeakMemory(const Side& side, const Side& other,
                                                const KeyBlocks<Key>& next, int nbThreads) {
    std::size_t bytes = side.Reached.MemoryBytes() + other.Reached.MemoryBytes() +
                        side.Frontier.MemoryBytes() + other.Frontier.MemoryBytes() +
                        next.MemoryBytes();
    for (const Chunk& chunk : _chunks) {
        bytes += chunk.MemoryBytes();
    }
    bytes += _successors.capacity() * sizeof(_successors[0]) + _newKeys.capacity() * sizeof(Key);
    // Each thread growing a shard held its old arrays too, half the shard's new size at most.
    bytes += static_cast<std::size_t>(nbThreads) * side.Reached.LargestShardBytes() / 2;
    _peakMemoryBytes = std::max(_peakMemoryBytes, bytes);
}

// Follows the stored moves backwards, undoing each one until the root's code appears, then
// reverses the list. The state and each position before it must be in the table, since the result
// of Find is dereferenced unchecked.
template <typename Key>
std::vector<std::uint8_t> BidirectionalSearch<Key>::PathFromRoot(const StateTable<Key>& reached,
                                                                 SolverState state) const {
    std::vector<std::uint8_t> codes;
    for (std::uint8_t code = *reached.Find(_keys.Pack(state)); code != ROOT_CODE;
         code = *reached.Find(_keys.Pack(state))) {
        codes.push_back(code);
        state = _board.Apply(state, SolverBoard::Opposite(code));
    }
    std::reverse(codes.begin(), codes.end());
    return codes;
}

template <typename Key>
Solution BidirectionalSearch<Key>::BuildSolution(const Side& forward, const Side& backward) const {
    const SolverState meeting = _keys.Unpack(_meeting);
    std::vector<Move> moves;
    for (std::uint8_t code : PathFromRoot(forward.Reached, meeting)) {
        moves.push_back(SolverBoard::ToMove(code));
    }
    // The backward side's moves lead from the goal to the meeting; walk them back.
    std::vector<std::uint8_t> back = PathFromRoot(backward.Reached, meeting);
    // If the goal's side reached the meeting by c then d, the solution ends with the opposite of
    // d, then the opposite of c.
    for (auto it = back.rbegin(); it != back.rend(); ++it) {
        moves.push_back(SolverBoard::ToMove(SolverBoard::Opposite(*it)));
    }
    return Solution(std::move(moves));
}

// The header declares these two as extern templates, so another key type needs a line in both
// places.
template class BidirectionalSearch<NarrowKey>;
template class BidirectionalSearch<WideKey>;
