#pragma once

#include <string>
#include <vector>

#include "solver/LevelSolver.h"
#include "tools/levels/LevelFile.h"

// The checks a level must pass to ship or to be accepted from a player: the rules the editor
// enforces on a created level, plus a stored solution that really solves it.
class LevelFileValidator {
public:
    // The editor's limits on a created level.
    static constexpr int MIN_NB_VEHICLES = 2;
    static constexpr int MAX_NB_VEHICLES = 16;
    // The editor paints colours '0' to '4'; the themes colour exactly these.
    static constexpr char MAX_COLOUR = '4';

    struct Options {
        // Also prove with the solver that the stored solution is a shortest one.
        bool ProveShortest = false;
        SolverLimits Limits;
    };

    explicit LevelFileValidator(Options options) : _options(options) {}

    // One line per problem, empty when the file is a valid level.
    std::vector<std::string> Validate(const std::string& path) const;
    std::vector<std::string> Validate(const LevelFile& file) const;

private:
    void CheckPlace(const LevelFile& file, std::vector<std::string>& problems) const;
    // False when the board is not whole, so that the rules cannot be applied to it.
    bool CheckBoard(const LevelFile& file, std::vector<std::string>& problems) const;
    void CheckGoal(const Level& level, std::vector<std::string>& problems) const;
    void CheckStart(const Level& level, std::vector<std::string>& problems) const;
    void CheckSolution(const Level& level, std::vector<std::string>& problems) const;

    Options _options;
};
