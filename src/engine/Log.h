#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

// Exception lines carry the message of an exception that a callback let escape.
enum class LogLevel { Info, Warning, Error, Exception };

// The engine's logging front. The game routes it into its own logger with SetSink;
// until then lines go to standard error.
class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Info(std::string_view message) { Write(LogLevel::Info, message); }
    static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
    static void Error(std::string_view message) { Write(LogLevel::Error, message); }
    static void Exception(std::string_view message) { Write(LogLevel::Exception, message); }
    static void Write(LogLevel level, std::string_view message);

    // An empty sink restores the standard error output.
    static void SetSink(Sink sink);

private:
    static Sink& CurrentSink();
};

}  // namespace engine
