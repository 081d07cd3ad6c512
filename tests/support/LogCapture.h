/*
 * Redirects DebugHelper's output into a list for as long as the object lives, so that a test can
 * look up messages by level and text.
 */
#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "model/DebugHelper.h"

// Collects what DebugHelper writes while it lives, and keeps it off stderr.
class LogCapture {
public:
    LogCapture() {
        // SetSink hands back the sink it replaces, which the destructor needs to put the old one
        // back.
        _previous = DebugHelper::SetSink([this](LogLevelEnum level, const std::string& message) {
            Lines.emplace_back(level, message);
        });
        DebugHelper::SetEchoToStderr(false);
    }
    ~LogCapture() {
        DebugHelper::SetSink(std::move(_previous));
        DebugHelper::SetEchoToStderr(true);
    }
    // The installed sink holds this object's address, so a copy would not receive the messages.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    bool Has(LogLevelEnum level, const std::string& message) const {
        return std::find(Lines.begin(), Lines.end(), std::make_pair(level, message)) != Lines.end();
    }
    std::size_t Count(LogLevelEnum level) const {
        return static_cast<std::size_t>(std::count_if(
            Lines.begin(), Lines.end(), [level](const auto& line) { return line.first == level; }));
    }

    std::vector<std::pair<LogLevelEnum, std::string>> Lines;

private:
    DebugHelper::Sink _previous;
};
