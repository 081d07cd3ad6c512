#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "model/Solution.h"

class Level;
class SolverBoard;

// Bounds on one search. The search stops cleanly at the first one reached.
struct SolverLimits {
    // Distinct positions stored by both sides together (about 20 bytes each at the peak, 40 on
    // boards whose positions need more than 8 bytes).
    std::uint64_t MaxStates = 10'000'000;
    double MaxSeconds = 60.0;
    // Threads of a large search; 0 for one per core the process may run on. The result does not
    // depend on it.
    int NbThreads = 0;
};

enum class SolverStatusEnum {
    Solved,        // ShortestSolution is a proven shortest solution
    NoSolution,    // proven: no sequence of moves wins
    LimitReached,  // a limit stopped the search; Message says which
    InvalidLevel,  // the level cannot be searched; Message says why
};

struct SolverResult {
    SolverStatusEnum Status = SolverStatusEnum::InvalidLevel;
    Solution ShortestSolution;
    // Why the level is not solved; empty when it is.
    std::string Message;
    // Distinct positions reached by both sides of the search.
    std::uint64_t NbStatesExplored = 0;
    double Seconds = 0.0;
    // Most bytes held at once by the search tables and frontiers.
    std::size_t PeakMemoryBytes = 0;
};

// Called after each completed depth layer with the depths reached by the two sides and the
// positions stored so far.
using SolverProgress =
    std::function<void(int forwardDepth, int backwardDepth, std::uint64_t nbStates)>;

// Finds a shortest solution of a level under the game's rules and proves it shortest.
//
// Meet-in-the-middle breadth-first search: one side grows from the start position, the other from
// the single winning position, always by a whole depth layer of the smaller frontier. The move
// graph is symmetric (a slide's line holds an alien before the slide exactly when it does after,
// the teleport likewise), so the backward side uses the forward rules. Aliens of one colour are
// interchangeable; positions with an alien on a black hole are dropped.
class LevelSolver {
public:
    explicit LevelSolver(SolverLimits limits = {}, SolverProgress progress = {});

    SolverResult Solve(const Level& level) const;
    SolverResult Solve(int nbRows, int nbCols, std::string_view goalText,
                       std::string_view startText) const;
    SolverResult Solve(const SolverBoard& board) const;

private:
    SolverLimits _limits;
    SolverProgress _progress;
};
