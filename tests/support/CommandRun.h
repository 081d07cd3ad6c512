#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

struct CommandResult {
    std::string output;
    int exitCode = -1;  // -1 when the command could not start or did not exit by itself
};

// Runs a shell command to its end and keeps everything it wrote.
inline CommandResult RunCommand(const std::string& command) {
    CommandResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return result;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
        result.output.append(buffer, n);
    const int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// The same, for a run that must succeed: anything but exit code 0 fails the test with the output.
inline std::string RunExpectingSuccess(const std::string& command) {
    CommandResult result = RunCommand(command);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    return result.output;
}
