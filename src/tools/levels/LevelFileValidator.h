#pragma once

#include <string>
#include <vector>

#include "solver/LevelSolver.h"
#include "tools/levels/LevelFile.h"

// The checks a level file must pass to ship: the rules of a created level, a stored solution that
// really solves it, a place that matches its world and number, and optionally a proof that the
// solution is a shortest one.
class LevelFileValidator {
public:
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
    void ProveShortest(const Level& level, std::vector<std::string>& problems) const;

    Options _options;
};
