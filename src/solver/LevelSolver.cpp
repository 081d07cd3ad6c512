/*
 * Turns a level into a search result. The overloads form a chain, from matrices to texts to a
 * SolverBoard, and the last one settles the cases that need no search before it runs
 * BidirectionalSearch.
 */
#include "solver/LevelSolver.h"

#include <chrono>
#include <stdexcept>
#include <utility>

#include "model/Level.h"
#include "solver/BidirectionalSearch.h"
#include "solver/SolverBoard.h"

namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

LevelSolver::LevelSolver(SolverLimits limits, SolverProgress progress)
    : _limits(limits), _progress(std::move(progress)) {}

SolverResult LevelSolver::Solve(const Level& level) const {
    if (level.StartMatrix.NbRows != level.GoalMatrix.NbRows ||
        level.StartMatrix.NbCols != level.GoalMatrix.NbCols) {
        // Status keeps its default, InvalidLevel.
        SolverResult result;
        result.Message = "the start and goal matrices differ in size";
        return result;
    }
    return Solve(level.GoalMatrix.NbRows, level.GoalMatrix.NbCols, level.GoalMatrix.Serialize(),
                 level.StartMatrix.Serialize());
}

SolverResult LevelSolver::Solve(int nbRows, int nbCols, std::string_view goalText,
                                std::string_view startText) const {
    try {
        // Only std::invalid_argument becomes InvalidLevel; another exception, from the board or
        // the search, goes on to the caller.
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
    auto finish = [&](SolverStatusEnum status, std::string message) {
        result.Status = status;
        result.Message = std::move(message);
        result.Seconds = std::chrono::duration<double>(Clock::now() - started).count();
        return result;
    };

    // Must come before the comparison with the goal below, which dereferences it.
    if (!board.Goal()) {
        return finish(SolverStatusEnum::NoSolution, "no solution: " + board.NoGoalReason());
    }
    if (board.IsLost(board.Start())) {
        return finish(SolverStatusEnum::NoSolution, "no solution: an alien starts on a black hole");
    }
    // The search would miss this case, as it looks for meetings among new positions only; the
    // solution stays empty.
    if (board.Start() == *board.Goal()) {
        return finish(SolverStatusEnum::Solved, "");
    }

    // On 64 cells a slot takes 6 bits, so 10 aliens need 60 bits and fit the 8-byte key, while 11
    // need 66 and take the wide one.
    SolverResult searched =
        PackedKey<NarrowKey>::Fits(board.NbAliens(), board.NbRows() * board.NbCols())
            ? BidirectionalSearch<NarrowKey>(board, _limits, _progress).Run(started)
            : BidirectionalSearch<WideKey>(board, _limits, _progress).Run(started);
    searched.Seconds = std::chrono::duration<double>(Clock::now() - started).count();
    return searched;
}
