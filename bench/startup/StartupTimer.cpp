// Runs commands in turn, RUNS rounds of one run each, and prints for each command, in order, a
// line "<median ms to exit> <median peak KB> <median ms to shown>": the wall time from start to
// exit, the peak resident memory, and the wall time from start to the first line the command
// writes on its standard output (which the game and the bare program write once their first
// picture is shown; the time to exit when it writes none). Taking turns spreads the machine's
// changing load over every command alike. Their output is dropped; a run that fails stops the
// measure.
//   quoxle-startup-timer RUNS -- COMMAND [ARGUMENTS...] [-- COMMAND [ARGUMENTS...]]...
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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
    std::vector<double> shownMilliseconds;
};

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// False when the run could not start or did not exit with 0.
bool RunOnce(Command& command) {
    int output[2];
    if (pipe(output) != 0) {
        std::perror("pipe");
        return false;
    }
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child < 0) {
        std::perror("fork");
        return false;
    }
    if (child == 0) {
        close(output[0]);
        dup2(output[1], STDOUT_FILENO);
        close(output[1]);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0)
            dup2(null, STDERR_FILENO);
        execvp(command.arguments[0], command.arguments.data());
        _exit(127);
    }
    close(output[1]);
    // Read to the end of the output (which the child may still write after its first line).
    double shown = -1;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(output[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        if (shown < 0 && std::memchr(buffer, '\n', static_cast<size_t>(n)))
            shown = MillisecondsSince(start);
    }
    close(output[0]);
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) < 0) {
        std::perror("wait4");
        return false;
    }
    const double exited = MillisecondsSince(start);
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
    command.milliseconds.push_back(exited);
    command.peakKilobytes.push_back(usage.ru_maxrss);
    command.shownMilliseconds.push_back(shown < 0 ? exited : shown);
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
        std::printf("%.1f %ld %.1f\n", Median(command.milliseconds), Median(command.peakKilobytes),
                    Median(command.shownMilliseconds));
    return 0;
}
