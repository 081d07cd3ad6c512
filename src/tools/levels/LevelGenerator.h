#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <random>
#include <string>

#include "solver/LevelSolver.h"

// Makes random levels for one world's tools whose shortest solution has a wanted length: a random
// goal, then a random walk of legal moves from it (as the editor's shuffle), then the solver.
class LevelGenerator {
public:
    struct Options {
        int WorldID = 1;
        int MinMoves = 2;
        int MaxMoves = 3;
        int NbRows = 4;
        int NbCols = 3;
        int NbShips = 2;
        // Ships are painted with colours '0' up to '0' + NbColours - 1, each used at least once.
        int NbColours = 2;
        int NbBlackholes = 0;       // worlds 2 and 3
        bool HasTeleports = false;  // world 3
        // Keep only levels whose black holes and teleports change the shortest solution.
        bool ToolsMustMatter = true;
        unsigned Seed = 1;
        int MaxCandidates = 2000;
        SolverLimits Limits{2'000'000, 10.0};
        // For all the levels of this generator together, from its construction.
        std::chrono::seconds MaxTotalTime{600};
        // A line on how the search goes at most this often (the progress callback).
        std::chrono::seconds ProgressPeriod{5};
    };

    struct GeneratedLevel {
        std::string Goal;
        std::string Start;
        SolverResult Proof;
        int NbCandidates = 0;
    };

    // Throws std::invalid_argument when the options cannot make a level (the board too small for
    // its items, tools the world does not have, a move range outside the editor's).
    LevelGenerator(Options options, std::function<void(const std::string&)> progress = {});

    // The next level that fits, or none when MaxCandidates candidates all failed or the time
    // ran out (OutOfTime).
    std::optional<GeneratedLevel> Next();
    bool OutOfTime() const;

private:
    std::string RandomGoal();
    std::string RandomWalkStart(const std::string& goal);
    // Whether the black holes change the shortest solution, and the teleports shorten it.
    bool ToolsMatter(const std::string& goal, const std::string& start, int nbMoves) const;
    int ShortestLength(const std::string& goal, const std::string& start) const;

    Options _options;
    std::function<void(const std::string&)> _progress;
    std::mt19937 _random;
    std::chrono::steady_clock::time_point _started = std::chrono::steady_clock::now();
};
