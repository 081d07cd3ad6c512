#include "solver/BidirectionalSearch.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <utility>

namespace {

constexpr std::uint8_t ROOT_CODE = 0xFF;
// How many expansions pass between two looks at the clock.
constexpr std::uint64_t CLOCK_INTERVAL = 1024;
// Frontier positions expanded per block: the block's successors stay a few megabytes.
constexpr std::size_t BLOCK_SIZE = 16384;
// The smallest block worth waking the threads for.
constexpr std::size_t PARALLEL_BLOCK_SIZE = 2048;

enum Verdict : std::uint8_t { DUPLICATE, NEW, MEETING };

static_assert(StateTable<NarrowKey>::NB_SHARDS <= 256, "a chunk keeps each successor's shard in a byte");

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

template <typename Key>
SolverResult BidirectionalSearch<Key>::Run(Clock::time_point started) {
    _started = started;
    SolverResult result;
    Side forward;
    Side backward;
    forward.Reached.Insert(_keys.Pack(_board.Start()), ROOT_CODE);
    forward.Frontier.push_back(_keys.Pack(_board.Start()));
    backward.Reached.Insert(_keys.Pack(*_board.Goal()), ROOT_CODE);
    backward.Frontier.push_back(_keys.Pack(*_board.Goal()));
    _nbStates = 2;

    while (true) {
        // Grow the smaller frontier by one whole layer. Before the layer no position is on both
        // sides, so every path is longer than the two depths together; hence the first meeting in
        // the layer already gives the shortest length, and any other meeting in it would tie.
        const bool growForward = forward.Frontier.size() <= backward.Frontier.size();
        Side& side = growForward ? forward : backward;
        const Side& other = growForward ? backward : forward;
        std::vector<Key> next;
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
            message << " after " << _nbStates << " states, no solution of up to "
                    << forward.Depth + backward.Depth << " moves";
            result.Status = SolverStatusEnum::LimitReached;
            result.Message = message.str();
            return result;
        }
        if (next.empty()) {
            result.Status = SolverStatusEnum::NoSolution;
            result.Message = "no solution: all " + std::to_string(side.Reached.Size()) +
                             " positions reachable from the " + (growForward ? "start" : "goal") +
                             " were searched";
            return result;
        }
        side.Frontier.swap(next);
        ++side.Depth;
        if (_progress) {
            _progress(forward.Depth, backward.Depth, _nbStates);
        }
    }
}

template <typename Key>
typename BidirectionalSearch<Key>::LayerEnd BidirectionalSearch<Key>::ExpandLayer(
    Side& side, const Side& other, std::vector<Key>& next) {
    const std::vector<Key>& frontier = side.Frontier;
    for (std::size_t begin = 0; begin < frontier.size(); begin += BLOCK_SIZE) {
        const std::size_t end = std::min(frontier.size(), begin + BLOCK_SIZE);
        const bool parallel = _nbThreads > 1 && end - begin >= PARALLEL_BLOCK_SIZE;
        const std::size_t nbChunks = parallel ? static_cast<std::size_t>(_nbThreads) : 1;
        if (_chunks.size() < nbChunks) {
            _chunks.resize(nbChunks);
        }
        RunTasks(parallel, nbChunks, [&](std::size_t c) {
            MakeSuccessors(frontier, begin + (end - begin) * c / nbChunks,
                           begin + (end - begin) * (c + 1) / nbChunks, _chunks[c]);
        });
        RunTasks(parallel, NB_SHARDS, [&](std::size_t shard) {
            for (std::size_t c = 0; c < nbChunks; ++c) {
                InsertShard(shard, _chunks[c], side, other);
            }
        });
        RunTasks(parallel, nbChunks, [&](std::size_t c) { GatherNewKeys(_chunks[c]); });
        const LayerEnd blockEnd = TakeNewKeys(nbChunks, next);
        RecordPeakMemory(side, other, next, nbChunks);
        if (blockEnd != LayerEnd::Complete) {
            return blockEnd;
        }
        const std::uint64_t before = _nbExpansions;
        _nbExpansions += end - begin;
        if (_nbExpansions / CLOCK_INTERVAL != before / CLOCK_INTERVAL &&
            std::chrono::duration<double>(Clock::now() - _started).count() >= _limits.MaxSeconds) {
            return LayerEnd::TimeLimit;
        }
    }
    return LayerEnd::Complete;
}

template <typename Key>
void BidirectionalSearch<Key>::MakeSuccessors(const std::vector<Key>& frontier, std::size_t begin,
                                              std::size_t end, Chunk& chunk) const {
    for (std::size_t s = 0; s < NB_SHARDS; ++s) {
        chunk.Keys[s].clear();
        chunk.Codes[s].clear();
    }
    chunk.ShardSequence.clear();
    for (std::size_t i = begin; i < end; ++i) {
        _board.ForEachSuccessor(_keys.Unpack(frontier[i]),
                                [&](std::uint8_t code, const SolverState& successor) {
                                    const Key key = _keys.Pack(successor);
                                    const std::size_t shard = StateTable<Key>::ShardOf(HashKey(key));
                                    chunk.Keys[shard].push_back(key);
                                    chunk.Codes[shard].push_back(code);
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
        const std::uint32_t i = taken[shard]++;
        const std::uint8_t verdict = chunk.Codes[shard][i];
        if (verdict == DUPLICATE) {
            continue;
        }
        chunk.NewKeys.push_back(chunk.Keys[shard][i]);
        if (verdict == MEETING) {
            chunk.Meets = true;
            return;
        }
    }
}

template <typename Key>
typename BidirectionalSearch<Key>::LayerEnd BidirectionalSearch<Key>::TakeNewKeys(
    std::size_t nbChunks, std::vector<Key>& next) {
    for (std::size_t c = 0; c < nbChunks; ++c) {
        const Chunk& chunk = _chunks[c];
        // The search made one position at a time stops at the first new position that meets the
        // other side or that brings the count to the limit, the meeting first.
        const std::uint64_t limitAt =
            std::max<std::uint64_t>(1, _limits.MaxStates > _nbStates ? _limits.MaxStates - _nbStates : 0);
        if (chunk.Meets && chunk.NewKeys.size() <= limitAt) {
            _nbStates += chunk.NewKeys.size();
            _meeting = chunk.NewKeys.back();
            return LayerEnd::Met;
        }
        if (chunk.NewKeys.size() >= limitAt) {
            _nbStates += limitAt;
            return LayerEnd::StateLimit;
        }
        next.insert(next.end(), chunk.NewKeys.begin(), chunk.NewKeys.end());
        _nbStates += chunk.NewKeys.size();
    }
    return LayerEnd::Complete;
}

template <typename Key>
void BidirectionalSearch<Key>::RunTasks(bool parallel, std::size_t nbTasks,
                                        const std::function<void(std::size_t)>& task) {
    if (!parallel) {
        for (std::size_t i = 0; i < nbTasks; ++i) {
            task(i);
        }
        return;
    }
    if (!_pool) {
        _pool = std::make_unique<WorkerPool>(_nbThreads);
    }
    _pool->Run(nbTasks, task);
}

template <typename Key>
void BidirectionalSearch<Key>::RecordPeakMemory(const Side& side, const Side& other,
                                                const std::vector<Key>& next,
                                                std::size_t nbChunks) {
    std::size_t bytes = side.Reached.MemoryBytes() + other.Reached.MemoryBytes() +
                        (side.Frontier.capacity() + other.Frontier.capacity() + next.capacity()) *
                            sizeof(Key);
    for (const Chunk& chunk : _chunks) {
        bytes += chunk.MemoryBytes();
    }
    // Each thread growing a shard held its old arrays too, half the shard's new size at most.
    bytes += nbChunks * side.Reached.LargestShardBytes() / 2;
    _peakMemoryBytes = std::max(_peakMemoryBytes, bytes);
}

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
    for (auto it = back.rbegin(); it != back.rend(); ++it) {
        moves.push_back(SolverBoard::ToMove(SolverBoard::Opposite(*it)));
    }
    return Solution(std::move(moves));
}

template class BidirectionalSearch<NarrowKey>;
template class BidirectionalSearch<WideKey>;
