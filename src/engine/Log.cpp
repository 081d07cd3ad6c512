/*
 * Sends each line to the installed sink with its level, or to standard error with a prefix for the
 * level when no sink is set.
 */
#include "engine/Log.h"

#include <cstdio>

namespace engine {

Log::Sink& Log::CurrentSink() {
    // Created on first use, so logging also works during static initialisation.
    static Sink sink;
    return sink;
}

void Log::SetSink(Sink sink) {
    CurrentSink() = std::move(sink);
}

void Log::Write(LogLevel level, std::string_view message) {
    if (const Sink& sink = CurrentSink()) {
        sink(level, message);
        return;
    }
    const char* prefix = level == LogLevel::Exception ? "exception: "
                         : level == LogLevel::Error   ? "error: "
                         : level == LogLevel::Warning ? "warning: "
                                                      : "";
    // The precision is needed because a string_view need not end in a null character.
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(message.size()), message.data());
}

}  // namespace engine
