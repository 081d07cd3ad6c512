#include "server/ServiceLog.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "model/DateTime.h"

namespace server {
namespace {

// Paths and messages may come from outside: long ones are cut so a line stays a line.
constexpr std::size_t kMaxLoggedText = 200;
// A write of at most this much to a pipe is atomic, and does not block once poll says the pipe
// can take more.
constexpr std::size_t kAtomicWrite = PIPE_BUF;
// How long the stop waits for a reader that does not read.
constexpr std::chrono::milliseconds kStopGrace{500};
constexpr int kPollStepMs = 100;

}  // namespace

ServiceLog::ServiceLog(Sink requestSink, Sink errorSink, bool logRequests, std::size_t capacity)
    : _requestSink(std::move(requestSink)),
      _errorSink(std::move(errorSink)),
      _logRequests(logRequests),
      _capacity(capacity == 0 ? 1 : capacity),
      _thread([this] { Run(); }) {}

ServiceLog::~ServiceLog() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
        _stopDeadline = std::chrono::steady_clock::now() + kStopGrace;
    }
    _wake.notify_all();
    _thread.join();
}

std::string ServiceLog::Printable(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(std::min(text.size(), kMaxLoggedText));
    for (const char c : text) {
        if (out.size() >= kMaxLoggedText) {
            break;
        }
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7F || byte == '%') {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        } else {
            out += c;
        }
    }
    return out;
}

void ServiceLog::Request(std::string_view client, std::string_view verb, std::string_view path,
                         unsigned status, std::chrono::nanoseconds duration) const {
    if (!_logRequests) {
        return;
    }
    const std::string time = DateTime::Now().ToIso8601();
    const std::string safeClient = Printable(client);
    const std::string safeVerb = Printable(verb);
    const std::string safePath = Printable(path);
    // The duration in microseconds as an integer keeps the line free of the locale.
    char line[768];
    const int length = std::snprintf(
        line, sizeof line, "%s %s %s %s %u %lldus\n", time.c_str(), safeClient.c_str(),
        safeVerb.c_str(), safePath.c_str(), status,
        static_cast<long long>(
            std::chrono::duration_cast<std::chrono::microseconds>(duration).count()));
    Push(true, std::string(line, static_cast<std::size_t>(
                                     std::clamp<int>(length, 0, sizeof line - 1))));
}

void ServiceLog::Line(std::string_view prefix, std::string_view message) const {
    // Messages are ours, but may quote outside text: keep them on one line.
    std::string text(message.substr(0, kMaxLoggedText));
    for (char& c : text) {
        if (c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    Push(false, DateTime::Now().ToIso8601() + " " + std::string(prefix) + text + "\n");
}

void ServiceLog::Push(bool request, std::string line) const {
    {
        std::lock_guard lock(_mutex);
        if (_queue.size() >= _capacity) {
            _dropped.fetch_add(1, std::memory_order_relaxed);
            return;
        }
        _queue.push_back({request, std::move(line)});
        ++_queued;
    }
    _wake.notify_one();
}

void ServiceLog::Flush() const {
    std::unique_lock lock(_mutex);
    const unsigned long long target = _queued;
    _written.wait(lock, [&] { return _done >= target || _stopping; });
}

void ServiceLog::WriteStandardError(const std::string& text) {
    std::size_t sent = 0;
    while (sent < text.size()) {
        // Wait until the reader makes room; give up on a reader that is gone or stuck past the
        // stop's grace.
        pollfd descriptor{STDERR_FILENO, POLLOUT, 0};
        const int ready = ::poll(&descriptor, 1, kPollStepMs);
        if (ready < 0 && errno != EINTR) {
            return;
        }
        if (ready <= 0) {
            std::lock_guard lock(_mutex);
            if (_stopping && std::chrono::steady_clock::now() >= _stopDeadline) {
                return;
            }
            continue;
        }
        if ((descriptor.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
            return;
        }
        const std::size_t chunk = std::min(kAtomicWrite, text.size() - sent);
        const ssize_t written = ::write(STDERR_FILENO, text.data() + sent, chunk);
        if (written < 0) {
            if (errno == EINTR || errno == EAGAIN) {
                continue;
            }
            return;
        }
        sent += static_cast<std::size_t>(written);
    }
}

void ServiceLog::Run() {
    // A reader that went away must cost this thread a write error, never the process: the
    // signal of a broken pipe goes to the writing thread, which keeps it blocked.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);

    std::deque<Entry> batch;
    for (;;) {
        {
            std::unique_lock lock(_mutex);
            _wake.wait(lock, [&] { return !_queue.empty() || _stopping; });
            if (_queue.empty()) {
                return;
            }
            batch.swap(_queue);
        }
        std::string text;
        const auto flush = [&] {
            if (!text.empty()) {
                WriteStandardError(text);
                text.clear();
            }
        };
        for (Entry& entry : batch) {
            const Sink& sink = entry.request ? _requestSink : _errorSink;
            if (sink) {
                sink(std::string_view(entry.line).substr(0, entry.line.size() - 1));
                continue;
            }
            // Whole lines per write, so no line is split across writes.
            if (text.size() + entry.line.size() > kAtomicWrite) {
                flush();
            }
            text += entry.line;
        }
        flush();
        {
            std::lock_guard lock(_mutex);
            _done += batch.size();
        }
        batch.clear();
        _written.notify_all();
    }
}

}  // namespace server
