#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace server {

// The service's own log, safe to write from every worker thread: one line per request (UTC
// time, client address, method, path without the query, status, duration), one per error and
// one per change of the remote configuration. The puzzle model's log belongs to the host
// program's main thread, so the service never writes there.
//
// Lines go through a bounded queue to a thread of their own, so a slow or stuck reader of the
// log (a full pipe, a shipper that went away) never holds up a request: when the queue is full
// the line is dropped and counted instead. Under load that thread writes a batch every few
// milliseconds rather than being woken for each line.
class ServiceLog {
public:
    using Sink = std::function<void(std::string_view)>;

    static constexpr std::size_t DEFAULT_CAPACITY = 8192;

    // An empty sink writes to standard error, never more than one pipe buffer in one write, so
    // lines of this log never interleave with other writers' lines. A sink given here is called
    // on the log's thread.
    ServiceLog(Sink requestSink, Sink errorSink, bool logRequests,
               std::size_t capacity = DEFAULT_CAPACITY);
    // Writes what is queued (waiting a moment at most for a stuck reader), then stops.
    ~ServiceLog();
    ServiceLog(const ServiceLog&) = delete;
    ServiceLog& operator=(const ServiceLog&) = delete;

    void Request(std::string_view client, std::string_view verb, std::string_view path,
                 unsigned status, std::chrono::nanoseconds duration) const;
    void Info(std::string_view message) const { Line("", message); }
    void Error(std::string_view message) const { Line("error: ", message); }

    // Lines dropped because the queue was full.
    unsigned long long Dropped() const { return _dropped.load(std::memory_order_relaxed); }
    // Waits until every line queued so far has been written (tests, orderly stops).
    void Flush() const;

    // Outside text made fit for one log line: bytes outside printable ASCII become %XX, and
    // long texts are cut.
    static std::string Printable(std::string_view text);

private:
    struct Entry {
        bool request;
        std::string line;
    };

    static void AppendPrintable(std::string& out, std::string_view text);
    // The UTC time as DateTime::Now().ToIso8601() writes it.
    static void AppendNow(std::string& out);
    void Line(std::string_view prefix, std::string_view message) const;
    void Push(bool request, std::string line) const;
    void Run();
    void WriteStandardError(const std::string& text);

    Sink _requestSink;
    Sink _errorSink;
    bool _logRequests;
    std::size_t _capacity;
    mutable std::mutex _mutex;
    mutable std::condition_variable _wake;
    mutable std::condition_variable _written;
    mutable std::deque<Entry> _queue;
    mutable unsigned long long _queued = 0;
    unsigned long long _done = 0;
    bool _stopping = false;
    // The log thread waits for a line with nothing queued.
    mutable bool _idle = false;
    std::chrono::steady_clock::time_point _stopDeadline{};
    mutable std::atomic<unsigned long long> _dropped{0};
    std::thread _thread;
};

}  // namespace server
