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
// the workers in turn. A new connection from an address at its cap takes the place of one of
// the address's idle connections (many players behind one address keep theirs open between
// requests), and is refused only when all of them are in the middle of a request.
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
    struct Waiting;

    void Accept();
    // Looks for an idle connection of the new connection's address on the workers from index
    // on, closes it and starts the new one in its place; refuses the new one when none is.
    void MakeRoom(std::shared_ptr<Waiting> waiting, std::size_t index);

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
