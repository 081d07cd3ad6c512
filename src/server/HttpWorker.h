#pragma once

#include <memory>
#include <unordered_set>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include "server/RequestHandler.h"
#include "server/ServiceContext.h"

namespace server {

class HttpSession;

// One event loop on one thread. Its sessions run only on its thread, so nothing of a worker is
// locked; what needs the store is handed to the store threads.
class HttpWorker {
public:
    // A connection's socket and timers, bound to one loop's own executor (no type-erased
    // executor copied at each operation).
    using Executor = boost::asio::io_context::executor_type;
    using Socket = boost::asio::ip::tcp::socket::rebind_executor<Executor>::other;
    using Timer = boost::asio::steady_timer::rebind_executor<Executor>::other;

    explicit HttpWorker(ServiceContext& context);
    HttpWorker(const HttpWorker&) = delete;
    HttpWorker& operator=(const HttpWorker&) = delete;

    boost::asio::io_context& IoContext() { return _ioContext; }
    ServiceContext& Context() { return _context; }
    RequestHandler& Handler() { return _handler; }
    bool IsStopping() const { return _stopping; }

    // Runs the event loop until it has no more work after Drain, or until Halt.
    void Run();
    // From any thread: takes no new request, closes idle connections, lets the others finish.
    void Drain();
    // From any thread: stops the loop at once.
    void Halt() { _ioContext.stop(); }

    // Closes one idle connection of the address (see LimitKey) counted against its cap, if one
    // waits here for its next request; whether one did.
    bool CloseIdleOf(const std::string& limitKey);

    void Register(HttpSession* session) { _sessions.insert(session); }
    void Unregister(HttpSession* session) { _sessions.erase(session); }

private:
    ServiceContext& _context;
    RequestHandler _handler;
    // Sessions still queued in the loop are destroyed with it and unregister themselves: the
    // set must outlive the loop.
    std::unordered_set<HttpSession*> _sessions;
    bool _stopping = false;
    boost::asio::io_context _ioContext{1};
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> _keepRunning;
};

}  // namespace server
