#include "server/ServiceLog.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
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
// How long the log thread lets lines gather after writing a batch.
constexpr std::chrono::milliseconds kLinger{10};
// "YYYY-MM-DDTHH:MM:SS.mmmZ"
constexpr std::size_t kTimeLength = 24;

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

void ServiceLog::AppendPrintable(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    const std::size_t limit = out.size() + kMaxLoggedText;
    for (const char c : text) {
        if (out.size() >= limit) {
            break;
        }
        const auto byte = static_cast<unsigned char>(c);
        // A path comes with its own %XX escapes: they stay as the client sent them.
        if (byte <= 0x20 || byte >= 0x7F) {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        } else {
            out += c;
        }
    }
}

std::string ServiceLog::Printable(std::string_view text) {
    std::string out;
    out.reserve(std::min(text.size(), kMaxLoggedText));
    AppendPrintable(out, text);
    return out;
}

void ServiceLog::Request(std::string_view client, std::string_view verb, std::string_view path,
                         unsigned status, std::chrono::nanoseconds duration) const {
    if (!_logRequests) {
        return;
    }
    // One allocation per line: every request of a busy service passes here.
    std::string line;
    line.reserve(kTimeLength + client.size() + verb.size() + std::min(path.size(), kMaxLoggedText) +
                 32);
    AppendNow(line);
    line += ' ';
    AppendPrintable(line, client);
    line += ' ';
    AppendPrintable(line, verb);
    line += ' ';
    AppendPrintable(line, path);
    // The duration in microseconds as an integer keeps the line free of the locale.
    char number[24];
    line += ' ';
    line.append(number, std::to_chars(number, number + sizeof number, status).ptr);
    line += ' ';
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(duration).count();
    line.append(number, std::to_chars(number, number + sizeof number, micros).ptr);
    line += "us\n";
    Push(true, std::move(line));
}

void ServiceLog::AppendNow(std::string& out) {
    // The date and time of day change once a second: each thread formats them once for it.
    struct Second {
        std::chrono::sys_seconds time{};
        std::string text;
    };
    thread_local Second cached;
    const auto now =
        std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now());
    const auto second = std::chrono::floor<std::chrono::seconds>(now);
    if (second != cached.time || cached.text.empty()) {
        cached.time = second;
        // The whole second's text, without its closing 'Z'.
        cached.text = DateTime(second).ToIso8601();
        cached.text.pop_back();
    }
    out += cached.text;
    // As DateTime::ToIso8601: milliseconds unless they are zero.
    const auto ms = static_cast<int>((now - second).count());
    if (ms != 0) {
        char fraction[5] = {'.', static_cast<char>('0' + ms / 100),
                            static_cast<char>('0' + ms / 10 % 10), static_cast<char>('0' + ms % 10),
                            'Z'};
        out.append(fraction, sizeof fraction);
    } else {
        out += 'Z';
    }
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
    bool wake = false;
    {
        std::lock_guard lock(_mutex);
        if (_queue.size() >= _capacity) {
            _dropped.fetch_add(1, std::memory_order_relaxed);
            return;
        }
        _queue.push_back({request, std::move(line)});
        ++_queued;
        // A lingering log thread comes by itself; only an idle one, or a queue filling up,
        // needs a wake.
        wake = _idle || _queue.size() == _capacity / 2 + 1;
    }
    if (wake) {
        _wake.notify_one();
    }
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
            if (_queue.empty() && !_stopping) {
                _idle = true;
                _wake.wait(lock, [&] { return !_queue.empty() || _stopping; });
                _idle = false;
            }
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
        // Let lines gather a moment before the next batch: a busy service then wakes this
        // thread once a batch, not once a request.
        std::unique_lock lock(_mutex);
        _wake.wait_for(lock, kLinger, [&] { return _stopping || _queue.size() > _capacity / 2; });
    }
}

}  // namespace server
