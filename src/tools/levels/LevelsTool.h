#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "solver/LevelSolver.h"

// The commands of quoxle-levels. Results go to out, problems and progress to err, one line each;
// the exit code is 0 on success, 1 when a level has a problem or a search fails, 2 on a usage
// error.
class LevelsTool {
public:
    LevelsTool(std::ostream& out, std::ostream& err) : _out(out), _err(err) {}

    int Run(const std::vector<std::string>& args);

    static constexpr int EXIT_OK = 0;
    static constexpr int EXIT_PROBLEM = 1;
    static constexpr int EXIT_USAGE = 2;

private:
    struct ValidateCommand {
        bool Prove = false;
        SolverLimits Limits;
        std::vector<std::string> Files;
    };
    struct SolveCommand {
        bool Write = false;
        SolverLimits Limits;
        std::string File;
    };
    struct GenerateCommand {
        int WorldID = 0;
        long long Count = 0;
        std::string Difficulty = "medium";
        // Taken from the difficulty unless given (0).
        int MinMoves = 0, MaxMoves = 0, NbRows = 0, NbCols = 0, NbShips = 0, NbColours = 0;
        int NbBlackholes = -1;
        std::string Teleports;
        unsigned Seed = 1;
        std::string OutDir;
        int FirstNumber = 1;
        int MaxTotalSeconds = 600;
        SolverLimits Limits;
    };
    struct RenderCommand {
        std::string Assets;
        std::string File;
        std::string Picture;
    };

    int Validate(const ValidateCommand& command);
    int Solve(const SolveCommand& command);
    int Generate(const GenerateCommand& command);
    int Render(const RenderCommand& command);
    int Refuse(const std::string& problem);

    std::ostream& _out;
    std::ostream& _err;
};
