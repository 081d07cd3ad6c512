#pragma once

#include <ostream>
#include <string>
#include <vector>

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
    int Validate(const std::vector<std::string>& args);
    int Solve(const std::vector<std::string>& args);
    int Generate(const std::vector<std::string>& args);
    int Render(const std::vector<std::string>& args);
    int Usage(const std::string& problem);

    std::ostream& _out;
    std::ostream& _err;
};
