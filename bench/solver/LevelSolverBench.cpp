/*
 * Times the level solver on two kinds of input: the 90 campaign levels read from disk, and one
 * much larger stress level. The campaign levels are parsed once per process and shared by the
 * first two benchmarks, one solving the whole set per iteration and the other only the level with
 * the largest search. The first and the stress benchmark also compare the solver's answers with
 * known ones, so a faster but different result is reported as an error. All of them publish their
 * counters through one helper.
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

const std::vector<ShippedLevel>& ShippedLevels() {
    static const std::vector<ShippedLevel> levels = [] {
        std::vector<ShippedLevel> loaded;
        for (int world = 1; world <= 3; ++world) {
            for (int number = 1; number <= 30; ++number) {
                const std::string name =
                    "World" + std::to_string(world) + "/" + std::to_string(number);
                std::ifstream in(std::string(QUOXLE_LEVELS_DIR) + "/" + name);
                // Names run from World1/1 to World3/30; one absent file throws, so no benchmark
                // runs on a partial set.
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
    static const ShippedLevel& hardest = [&]() -> const ShippedLevel& {
        const ShippedLevel* best = nullptr;
        std::uint64_t bestStates = 0;
        for (const ShippedLevel& level : ShippedLevels()) {
            const std::uint64_t states = LevelSolver().Solve(level.Level).NbStatesExplored;
            // Because of >=, the first level is taken even at 0 states, so best is not null at the
            // end, and on a tie the later level wins. The pointer stays valid because the static
            // vector is not changed after loading.
            if (states >= bestStates) {
                bestStates = states;
                best = &level;
            }
        }
        return *best;
    }();
    return hardest;
}

void ReportFigures(benchmark::State& state, std::uint64_t nbStates, std::size_t peakBytes) {
    state.counters["states"] = static_cast<double>(nbStates);
    // nbStates covers one iteration, while kIsRate divides by the time of all of them, hence the
    // product: 1000 states over 50 iterations in 2 s give 25,000 per second.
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
        // Reset so that the count covers one pass over the levels; the peak is a maximum and can
        // carry over.
        nbStates = 0;
        for (const ShippedLevel& level : ShippedLevels()) {
            const SolverResult result = solver.Solve(level.Level);
            // Only the length is compared, so a different solution with as many moves passes.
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
    // Picking the level solves the entire campaign the first time, so it is done before the timed
    // loop.
    const ShippedLevel& hardest = HardestShippedLevel();
    state.SetLabel(hardest.Name);
    SolverResult result;
    for (auto _ : state) {
        result = LevelSolver().Solve(hardest.Level);
    }
    ReportFigures(state, result.NbStatesExplored, result.PeakMemoryBytes);
}
BENCHMARK(BM_ProveHardestShippedLevel)->Unit(benchmark::kMillisecond);

// A search far beyond the campaign's, as the editor's biggest boards can ask: a 12-move level on
// an 8 x 6 board with eight aliens of three colours. The argument is the number of threads.
void BM_StressSearch(benchmark::State& state) {
    std::ifstream in(QUOXLE_STRESS_LEVEL);
    std::ostringstream text;
    text << in.rdbuf();
    CampaignLevel level;
    level.Deserialize(text.str());
    SolverLimits limits;
    limits.NbThreads = static_cast<int>(state.range(0));
    SolverResult result;
    for (auto _ : state) {
        result = LevelSolver(limits).Solve(level);
    }
    // The figures of the search before its tables were packed and its layers shared.
    if (result.Status != SolverStatusEnum::Solved ||
        result.ShortestSolution.Serialize() != "L0L0D2L6U3L0U3U1R2D0R5R5" ||
        result.NbStatesExplored != 4'464'380) {
        // The exact state count is expected with 1 and with 4 threads alike, so sharing the work
        // must not change what is explored.
        state.SkipWithError("the stress search did not give its recorded result");
    }
    ReportFigures(state, result.NbStatesExplored, result.PeakMemoryBytes);
}
// Wall time is used because the default CPU time counts the main thread alone and would miss the
// work of the others.
BENCHMARK(BM_StressSearch)
    ->Arg(1)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

}  // namespace
