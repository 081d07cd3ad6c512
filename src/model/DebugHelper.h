#pragma once

#include <exception>
#include <functional>
#include <string>
#include <string_view>

enum class LogLevelEnum { Info, Warning, Error, Exception };

// The logging front. Plain messages are written in debug builds only (or when forced); warnings,
// errors and exceptions always. Everything goes to stderr and, when set, to a sink (tests use it).
class DebugHelper {
public:
    using Sink = std::function<void(LogLevelEnum, const std::string&)>;

    static void Log(std::string_view message, bool forceLog = false);
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);
    static void LogException(const std::exception& exception);
    // "warning: ", "error: ", "exception: " or nothing, as every log line starts.
    static const char* LevelPrefix(LogLevelEnum level);

    // Whether unforced Log messages are written; on in debug builds.
    static void SetDebugLogging(bool enabled);
    static bool IsDebugLogging();

    // Replaces the sink; returns the previous one. An empty sink writes to stderr only.
    static Sink SetSink(Sink sink);
    // Stops writing to stderr (the sink still receives everything); for quiet tests.
    static void SetEchoToStderr(bool echo);

private:
    static void Write(LogLevelEnum level, std::string_view message);
};
