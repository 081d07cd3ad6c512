/*
 * Times the solver on the shipped levels, all together and the hardest alone, and on one much
 * larger search. The levels are read from disk once and shared by the benchmarks through a static
 * list. Two of the benchmarks also check the answer, so a solver that gets faster by being wrong
 * reports an error. Each ends in the same report of states, speed and memory.
 */
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/CampaignLevel.h"
#include "solver/LevelSolver.h"

namespace {

struct ShippedLevel {
    std::string Name;
    CampaignLevel Level;
};

// Loads 3 worlds of 30 levels, 90 in all, on the first call. If a file is missing the exception
// leaves the static unset, so the next call tries again.
const std::vector<ShippedLevel>& ShippedLevels() {
    static const std::vector<ShippedLevel> levels = [] {
        std::vector<ShippedLevel> loaded;
        for (int world = 1; world <= 3; ++world) {
            for (int number = 1; number <= 30; ++number) {
                const std::string name =
                    "World" + std::to_string(world) + "/" + std::to_string(number);
                std::ifstream in(std::string(QUOXLE_LEVELS_DIR) + "/" + name);
                if (!in) {
                    throw std::runtime_error("missing level " + name);
                }
                std::ostringstream text;
                text << in.rdbuf();
                ShippedLevel level{name, {}};
                level.Level.Deserialize(text.str());
                loaded.push_back(std::move(level));
            }
        }
        return loaded;
    }();
    return levels;
}

// The shipped level whose proof explores the most states.
const ShippedLevel& HardestShippedLevel() {
    // Refers to an element of the static list, which does not change once built, so the reference
    // stays valid. The first call solves every level to rank them.
    static const ShippedLevel& hardest = [&]() -> const ShippedLevel& {
        const ShippedLevel* best = nullptr;
        std::uint64_t bestStates = 0;
        for (const ShippedLevel& level : ShippedLevels()) {
            const std::uint64_t states = LevelSolver().Solve(level.Level).NbStatesExplored;
            // Starting from 0, >= guarantees that the first level is taken, so best is not null
            // for a non-empty list. On a tie the later level wins.
            if (states >= bestStates) {
                bestStates = states;
                best = &level;
            }
        }
        return *best;
    }();
    return hardest;
}

// Expects the states of a single iteration. The rate counter divides by elapsed time, so the total
// over all iterations is passed to it: 2000 states in 50 iterations over 4 seconds give 25000 per
// second.
void ReportFigures(benchmark::State& state, std::uint64_t nbStates, std::size_t peakBytes) {
    state.counters["states"] = static_cast<double>(nbStates);
    state.counters["states_per_second"] =
        benchmark::Counter(static_cast<double>(nbStates) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
    state.counters["peak_MiB"] = static_cast<double>(peakBytes) / (1024.0 * 1024.0);
}

void BM_ProveEveryShippedLevel(benchmark::State& state) {
    const LevelSolver solver;
    std::uint64_t nbStates = 0;
    std::size_t peakBytes = 0;
    for (auto _ : state) {
        // Restarted on each pass, so the sum covers the levels once. The peak is instead the
        // largest of any single level.
        nbStates = 0;
        for (const ShippedLevel& level : ShippedLevels()) {
            const SolverResult result = solver.Solve(level.Level);
            // The solver must find as few moves as the level's stored solution has; the moves
            // themselves may differ.
            if (result.Status != SolverStatusEnum::Solved ||
                result.ShortestSolution.NbMoves() != level.Level.Solution.NbMoves()) {
                state.SkipWithError((level.Name + " is not proven shortest").c_str());
                return;
            }
            nbStates += result.NbStatesExplored;
            peakBytes = std::max(peakBytes, result.PeakMemoryBytes);
        }
    }
    ReportFigures(state, nbStates, peakBytes);
}
BENCHMARK(BM_ProveEveryShippedLevel)->Unit(benchmark::kMillisecond);

void BM_ProveHardestShippedLevel(benchmark::State& state) {
    // Found before the loop, so the search that ranks the levels is not timed.
    const ShippedLevel& hardest = HardestShippedLevel();
    state.SetLabel(hardest.Name);
    SolverResult result;
    for (auto _ : state) {
        result = LevelSolver().Solve(hardest.Level);
    }
    ReportFigures(state, result.NbStatesExplored, result.PeakMemoryBytes);
}
BENCHMARK(BM_ProveHardestShippedLevel)->Unit(benchmark::kMillisecond);

// A search far beyond the campaign's: 12 moves on the largest board the campaign could use, with
// eight aliens of four colours. It shows the raw speed of the search on millions of states.
void BM_LargeSearch(benchmark::State& state) {
    // Each board has 8 x 6 = 48 characters. Both hold two 0s, two 1s, three 2s and one 3; an edit
    // must keep the length and these counts equal.
    const int nbRows = 8;
    const int nbCols = 6;
    const std::string goal = "......2....0...............2.02........31.1.....";
    const std::string start = "......0.3...................20...1.21......2....";
    SolverResult result;
    for (auto _ : state) {
        result = LevelSolver().Solve(nbRows, nbCols, goal, start);
    }
    if (result.Status != SolverStatusEnum::Solved || result.ShortestSolution.NbMoves() != 12) {
        state.SkipWithError("the large search did not prove its 12 moves");
    }
    ReportFigures(state, result.NbStatesExplored, result.PeakMemoryBytes);
}
BENCHMARK(BM_LargeSearch)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
