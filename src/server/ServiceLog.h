#pragma once

#include <chrono>
#include <functional>
#include <string_view>

namespace server {

// The service's own log, safe to write from every worker thread: one line per request (UTC
// time, method, path without the query, status, duration), one per error and one per change of
// the remote configuration. The puzzle
// model's log belongs to the host program's main thread, so the service never writes there.
class ServiceLog {
public:
    using Sink = std::function<void(std::string_view)>;

    // An empty sink writes each line to standard error in one write, so lines of several
    // threads never interleave. A sink given here must itself accept lines from any thread.
    ServiceLog(Sink requestSink, Sink errorSink, bool logRequests);

    void Request(std::string_view verb, std::string_view path, unsigned status,
                 std::chrono::nanoseconds duration) const;
    void Info(std::string_view message) const { Line("", message); }
    void Error(std::string_view message) const { Line("error: ", message); }

private:
    void Line(std::string_view prefix, std::string_view message) const;
    static void Emit(const Sink& sink, std::string_view line);

    Sink _requestSink;
    Sink _errorSink;
    bool _logRequests;
};

}  // namespace server
