#include "server/ServiceLog.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "model/DateTime.h"

namespace server {
namespace {

// Paths and messages may come from outside: long ones are cut so a line stays a line.
constexpr std::size_t kMaxLoggedText = 200;

std::string_view Cut(std::string_view text) {
    return text.substr(0, kMaxLoggedText);
}

}  // namespace

ServiceLog::ServiceLog(Sink requestSink, Sink errorSink, bool logRequests)
    : _requestSink(std::move(requestSink)),
      _errorSink(std::move(errorSink)),
      _logRequests(logRequests) {}

void ServiceLog::Emit(const Sink& sink, std::string_view line) {
    if (sink) {
        sink(line.substr(0, line.size() - 1));
    } else {
        [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
    }
}

void ServiceLog::Request(std::string_view verb, std::string_view path, unsigned status,
                         std::chrono::nanoseconds duration) const {
    if (!_logRequests) {
        return;
    }
    const std::string time = DateTime::Now().ToIso8601();
    path = Cut(path);
    // The duration in microseconds as an integer keeps the line free of the locale.
    char line[512];
    const int length = std::snprintf(
        line, sizeof line, "%s %.*s %.*s %u %lldus\n", time.c_str(), static_cast<int>(verb.size()),
        verb.data(), static_cast<int>(path.size()), path.data(), status,
        static_cast<long long>(
            std::chrono::duration_cast<std::chrono::microseconds>(duration).count()));
    Emit(_requestSink,
         std::string_view(line, static_cast<std::size_t>(std::min<int>(length, sizeof line - 1))));
}

void ServiceLog::Line(std::string_view prefix, std::string_view message) const {
    const std::string line =
        DateTime::Now().ToIso8601() + " " + std::string(prefix) + std::string(Cut(message)) + "\n";
    Emit(_errorSink, line);
}

}  // namespace server
