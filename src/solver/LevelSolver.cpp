/*
 * Searches for a shortest move sequence by growing breadth-first layers from the start and from
 * the goal until they share a position. The overloads lead into one another: a level becomes two
 * texts, the texts become a board, and the board is searched. Each side's table keeps, for a
 * position, the move that first reached it, and the solution is rebuilt by walking those moves
 * back from the shared position to both roots. An unusable level, a spent limit or a proven dead
 * end comes back as a status with a message.
 */
#include "solver/LevelSolver.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <vector>

#include "model/Level.h"
#include "solver/SolverBoard.h"
#include "solver/StateTable.h"

namespace {

// Marks a side's starting position in its table. It must differ from every real move code, or the
// walk back to the root would end too early.
constexpr std::uint8_t ROOT_CODE = 0xFF;
// How many expansions pass between two looks at the clock.
constexpr std::uint64_t CLOCK_INTERVAL = 1024;

using Clock = std::chrono::steady_clock;

// One half of the search. Reached maps a position to the code of the move that first led to it,
// Frontier holds the last completed layer, and Depth counts the completed layers.
struct SearchSide {
    StateTable Reached;
    std::vector<SolverState> Frontier;
    int Depth = 0;
};

// The moves from the side's root to the state, in the order the side made them.
std::vector<std::uint8_t> PathFromRoot(const SolverBoard& board, const StateTable& reached,
                                       SolverState state) {
    std::vector<std::uint8_t> codes;
    // Undoing the stored move with its opposite gives the previous position. Apply returns the
    // canonical form, the same form the table was filled with, so the next lookup finds its entry.
    for (std::uint8_t code = *reached.Find(state); code != ROOT_CODE; code = *reached.Find(state)) {
        codes.push_back(code);
        state = board.Apply(state, SolverBoard::Opposite(code));
    }
    // The codes were collected from the state back to the root.
    std::reverse(codes.begin(), codes.end());
    return codes;
}

// Needs the meeting position to be in both tables. With forward codes a and backward codes b1, b2,
// the solution is a, opposite of b2, opposite of b1.
Solution BuildSolution(const SolverBoard& board, const SearchSide& forward,
                       const SearchSide& backward, const SolverState& meeting) {
    std::vector<Move> moves;
    for (std::uint8_t code : PathFromRoot(board, forward.Reached, meeting)) {
        moves.push_back(SolverBoard::ToMove(code));
    }
    // The backward side's moves lead from the goal to the meeting; walk them back.
    std::vector<std::uint8_t> back = PathFromRoot(board, backward.Reached, meeting);
    for (auto it = back.rbegin(); it != back.rend(); ++it) {
        moves.push_back(SolverBoard::ToMove(SolverBoard::Opposite(*it)));
    }
    return Solution(std::move(moves));
}

}  // namespace

LevelSolver::LevelSolver(SolverLimits limits, SolverProgress progress)
    : _limits(limits), _progress(std::move(progress)) {}

SolverResult LevelSolver::Solve(const Level& level) const {
    if (level.StartMatrix.NbRows != level.GoalMatrix.NbRows ||
        level.StartMatrix.NbCols != level.GoalMatrix.NbCols) {
        // The status keeps its default, InvalidLevel.
        SolverResult result;
        result.Message = "the start and goal matrices differ in size";
        return result;
    }
    return Solve(level.GoalMatrix.NbRows, level.GoalMatrix.NbCols, level.GoalMatrix.Serialize(),
                 level.StartMatrix.Serialize());
}

SolverResult LevelSolver::Solve(int nbRows, int nbCols, std::string_view goalText,
                                std::string_view startText) const {
    // The board's constructor reports bad sizes and characters by throwing, which becomes a result
    // here. Other exceptions pass through to the caller.
    try {
        return Solve(SolverBoard(nbRows, nbCols, goalText, startText));
    } catch (const std::invalid_argument& error) {
        SolverResult result;
        result.Status = SolverStatusEnum::InvalidLevel;
        result.Message = error.what();
        return result;
    }
}

SolverResult LevelSolver::Solve(const SolverBoard& board) const {
    const Clock::time_point started = Clock::now();
    SolverResult result;
    // Stamps the outcome and elapsed time on the shared result and returns a copy. The state and
    // memory figures are not set here, so recordFigures must run first where they matter.
    auto finish = [&](SolverStatusEnum status, std::string message) {
        result.Status = status;
        result.Message = std::move(message);
        result.Seconds = std::chrono::duration<double>(Clock::now() - started).count();
        return result;
    };

    // This test comes first because the goal is dereferenced further down.
    if (!board.Goal()) {
        return finish(SolverStatusEnum::NoSolution, "no solution: " + board.NoGoalReason());
    }
    if (board.IsLost(board.Start())) {
        return finish(SolverStatusEnum::NoSolution, "no solution: an alien starts on a black hole");
    }
    // Both positions are in canonical order, so comparing them slot by slot is enough even when
    // aliens of one colour could be swapped.
    if (board.Start() == *board.Goal()) {
        return finish(SolverStatusEnum::Solved, "");
    }

    SearchSide forward;
    SearchSide backward;
    forward.Reached.Insert(board.Start(), ROOT_CODE);
    forward.Frontier.push_back(board.Start());
    backward.Reached.Insert(*board.Goal(), ROOT_CODE);
    backward.Frontier.push_back(*board.Goal());
    std::size_t peakFrontierBytes = 0;
    std::uint64_t expansions = 0;
    // Kept outside the loops so that its storage is reused from one state to the next.
    std::vector<std::pair<std::uint8_t, SolverState>> batch;

    auto nbStates = [&] { return forward.Reached.Size() + backward.Reached.Size(); };
    auto recordFigures = [&] {
        result.NbStatesExplored = nbStates();
        result.PeakMemoryBytes = forward.Reached.PeakMemoryBytes() +
                                 backward.Reached.PeakMemoryBytes() + peakFrontierBytes;
    };

    while (true) {
        // Grow the smaller frontier by one whole layer. Before the layer no position is on both
        // sides, so every path is longer than the two depths together; hence the first meeting in
        // the layer already gives the shortest length, and any other meeting in it would tie.
        const bool growForward = forward.Frontier.size() <= backward.Frontier.size();
        SearchSide& side = growForward ? forward : backward;
        const SearchSide& other = growForward ? backward : forward;
        std::vector<SolverState> next;
        std::optional<SolverState> meeting;
        std::string limitMessage;

        for (const SolverState& state : side.Frontier) {
            // Successors are gathered first so that their table slots load while the others
            // are computed: the search is bound by memory, not by the moves.
            batch.clear();
            board.ForEachSuccessor(state, [&](std::uint8_t code, const SolverState& successor) {
                side.Reached.Prefetch(successor);
                other.Reached.Prefetch(successor);
                batch.push_back({code, successor});
            });
            for (const auto& [code, successor] : batch) {
                // A position already stored was reached in as few moves or fewer, so its first
                // code stays and the path back remains shortest.
                if (!side.Reached.Insert(successor, code)) {
                    continue;
                }
                // Tested after the insertion because rebuilding the path needs the meeting in both
                // tables, and before the limit so that a solution found with the last permitted
                // state still counts.
                if (other.Reached.Find(successor)) {
                    meeting = successor;
                    break;
                }
                next.push_back(successor);
                // The count includes both roots and is tested after storing, so the search stops
                // as soon as the total reaches the limit.
                if (nbStates() >= _limits.MaxStates) {
                    limitMessage =
                        "stopped at the limit of " + std::to_string(_limits.MaxStates) + " states";
                    break;
                }
            }
            if (meeting || !limitMessage.empty()) {
                break;
            }
            // The first look comes after 1024 expanded states, so a short search never reads the
            // clock here and the time limit can be overrun slightly.
            if (++expansions % CLOCK_INTERVAL == 0) {
                double seconds = std::chrono::duration<double>(Clock::now() - started).count();
                if (seconds >= _limits.MaxSeconds) {
                    std::ostringstream message;
                    message << "stopped at the limit of " << _limits.MaxSeconds << " seconds";
                    limitMessage = message.str();
                    break;
                }
            }
        }
        // Measured before the swap, while the old layer, the new layer and the other side's
        // frontier are all in memory. Capacity is used because it is what the vectors really hold.
        peakFrontierBytes =
            std::max(peakFrontierBytes,
                     (side.Frontier.capacity() + next.capacity() + other.Frontier.capacity()) *
                         sizeof(SolverState));
        recordFigures();

        if (meeting) {
            result.ShortestSolution = BuildSolution(board, forward, backward, *meeting);
            return finish(SolverStatusEnum::Solved, "");
        }
        // Depth counts whole layers only, so the claim leaves out the interrupted one: with depths
        // 5 and 4, solutions of up to 9 moves are ruled out.
        if (!limitMessage.empty()) {
            return finish(SolverStatusEnum::LimitReached,
                          limitMessage + " after " + std::to_string(nbStates()) +
                              " states, no solution of up to " +
                              std::to_string(forward.Depth + backward.Depth) + " moves");
        }
        // One exhausted side is proof enough: it holds every position it can reach, and none of
        // them was in the other table, which contains the opposite root.
        if (next.empty()) {
            return finish(SolverStatusEnum::NoSolution,
                          "no solution: all " + std::to_string(side.Reached.Size()) +
                              " positions reachable from the " + (growForward ? "start" : "goal") +
                              " were searched");
        }
        // Reached only after a full layer without a meeting, which keeps the two tables disjoint
        // for the next round.
        side.Frontier.swap(next);
        ++side.Depth;
        // The callback is optional, and calling an empty std::function would throw.
        if (_progress) {
            _progress(forward.Depth, backward.Depth, nbStates());
        }
    }
}
