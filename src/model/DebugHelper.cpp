/*
 * Sends log lines to stderr and to an optional sink. The public log calls pick a level and meet in
 * Write, which holds one lock while it serves both outputs in turn. Only plain messages can be
 * filtered out, by a flag whose starting value depends on NDEBUG.
 */
#include "model/DebugHelper.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <utility>

namespace {
#ifdef NDEBUG
std::atomic<bool> g_debugLogging = false;
#else
std::atomic<bool> g_debugLogging = true;
#endif
bool g_echo = true;
DebugHelper::Sink g_sink;
// Embedded services log from their own threads; a line is written whole and the sink never races.
std::recursive_mutex g_mutex;

}  // namespace

const char* DebugHelper::LevelPrefix(LogLevelEnum level) {
    switch (level) {
        case LogLevelEnum::Info:
            return "";
        case LogLevelEnum::Warning:
            return "warning: ";
        case LogLevelEnum::Error:
            return "error: ";
        case LogLevelEnum::Exception:
            return "exception: ";
    }
    return "";
}

void DebugHelper::Log(std::string_view message, bool forceLog) {
    if (forceLog || g_debugLogging) {
        Write(LogLevelEnum::Info, message);
    }
}

void DebugHelper::LogWarning(std::string_view message) {
    Write(LogLevelEnum::Warning, message);
}

void DebugHelper::LogError(std::string_view message) {
    Write(LogLevelEnum::Error, message);
}

void DebugHelper::LogException(const std::exception& exception) {
    Write(LogLevelEnum::Exception, exception.what());
}

void DebugHelper::SetDebugLogging(bool enabled) {
    g_debugLogging = enabled;
}

bool DebugHelper::IsDebugLogging() {
    return g_debugLogging;
}

DebugHelper::Sink DebugHelper::SetSink(Sink sink) {
    return std::exchange(g_sink, std::move(sink));
}

void DebugHelper::SetEchoToStderr(bool echo) {
    g_echo = echo;
}

void DebugHelper::Write(LogLevelEnum level, std::string_view message) {
    // Recursive, so a sink that itself logs re-enters here on the same thread instead of
    // deadlocking.
    const std::lock_guard lock(g_mutex);
    if (g_echo) {
        // A string_view need not end in a null, so the precision, which must be an int, bounds the
        // read.
        std::fprintf(stderr, "%s%.*s\n", LevelPrefix(level), static_cast<int>(message.size()),
                     message.data());
    }
    if (g_sink) {
        // The sink gets the level and the bare message, without the prefix.
        g_sink(level, std::string(message));
    }
}
