#include "server/AccessLog.h"

#include <unistd.h>

#include <cstdio>

#include "model/DateTime.h"

namespace server {
namespace {

// Paths come from outside: long ones are cut so a line stays a line.
constexpr std::size_t kMaxLoggedPath = 200;

}  // namespace

AccessLog::AccessLog(std::function<void(std::string_view)> sink, bool enabled)
    : _sink(std::move(sink)), _enabled(enabled) {}

void AccessLog::Write(std::string_view verb, std::string_view path, unsigned status,
                      std::chrono::nanoseconds duration) const {
    if (!_enabled) {
        return;
    }
    const std::string time = DateTime::Now().ToIso8601();
    if (path.size() > kMaxLoggedPath) {
        path = path.substr(0, kMaxLoggedPath);
    }
    // The duration in microseconds as an integer keeps the line free of the locale.
    char line[512];
    const int length = std::snprintf(
        line, sizeof line, "%s %.*s %.*s %u %lldus\n", time.c_str(), static_cast<int>(verb.size()),
        verb.data(), static_cast<int>(path.size()), path.data(), status,
        static_cast<long long>(
            std::chrono::duration_cast<std::chrono::microseconds>(duration).count()));
    const std::string_view text(line,
                                static_cast<std::size_t>(std::min<int>(length, sizeof line - 1)));
    if (_sink) {
        _sink(text.substr(0, text.size() - 1));
    } else {
        [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, text.data(), text.size());
    }
}

}  // namespace server
