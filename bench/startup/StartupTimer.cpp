// Runs commands in turn, RUNS rounds of one run each, and prints for each command, in order, a
// line "<median ms> <median peak KB>": the wall time from start to exit and the peak resident
// memory. Taking turns spreads the machine's changing load over every command alike. Their
// output is dropped; a run that fails stops the measure.
//   quoxle-startup-timer RUNS -- COMMAND [ARGUMENTS...] [-- COMMAND [ARGUMENTS...]]...
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

template <typename T>
T Median(std::vector<T> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Command {
    std::vector<char*> arguments;  // ends with nullptr
    std::vector<double> milliseconds;
    std::vector<long> peakKilobytes;
};

// False when the run could not start or did not exit with 0.
bool RunOnce(Command& command) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child < 0) {
        std::perror("fork");
        return false;
    }
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
        }
        execvp(command.arguments[0], command.arguments.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) < 0) {
        std::perror("wait4");
        return false;
    }
    const auto end = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::string line;
        for (char* argument : command.arguments) {
            if (argument)
                line += std::string(" ") + argument;
        }
        std::fprintf(stderr, "quoxle-startup-timer: this run failed (status %d):%s\n",
                     WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status),
                     line.c_str());
        return false;
    }
    command.milliseconds.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    command.peakKilobytes.push_back(usage.ru_maxrss);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 0;
    std::vector<Command> commands;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) {
            commands.emplace_back();
        } else if (!commands.empty()) {
            commands.back().arguments.push_back(argv[i]);
        }
    }
    const bool complete =
        !commands.empty() && std::all_of(commands.begin(), commands.end(),
                                         [](const Command& c) { return !c.arguments.empty(); });
    if (runs <= 0 || !complete) {
        std::fputs(
            "usage: quoxle-startup-timer RUNS -- COMMAND [ARGUMENTS...] "
            "[-- COMMAND [ARGUMENTS...]]...\n",
            stderr);
        return 2;
    }
    for (Command& command : commands)
        command.arguments.push_back(nullptr);
    for (int round = 0; round < runs; ++round) {
        for (Command& command : commands) {
            if (!RunOnce(command))
                return 1;
        }
    }
    for (const Command& command : commands)
        std::printf("%.1f %ld\n", Median(command.milliseconds), Median(command.peakKilobytes));
    return 0;
}
