#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include "server/HttpWorker.h"
#include "server/ServiceContext.h"

namespace server {

// The HTTP front: a listening socket and one worker per thread. New connections are handed to
// the workers in turn.
class HttpServer {
public:
    // Makes the event loops and binds the listening socket; throws with a readable message
    // when the address cannot be used, before any thread starts.
    HttpServer(ServiceContext& context, unsigned threads);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    void Start();
    unsigned short Port() const { return _port; }
    // Stops accepting, lets the requests in flight finish within the drain time, closes the
    // connections and joins the threads.
    void Stop();

private:
    void Accept();

    ServiceContext& _context;
    std::vector<std::unique_ptr<HttpWorker>> _workers;
    std::unique_ptr<boost::asio::ip::tcp::acceptor> _acceptor;
    std::unique_ptr<boost::asio::steady_timer> _acceptPause;
    unsigned short _port = 0;
    std::size_t _nextWorker = 0;
    std::vector<std::thread> _threads;
    std::mutex _mutex;
    std::condition_variable _finished;
    std::size_t _runningThreads = 0;
};

}  // namespace server
