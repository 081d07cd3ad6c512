/*
 * Accepts connections on the first worker's loop and deals them out to the workers in turn. The
 * connection limits decide whether a new socket is closed, becomes an HttpSession, or goes through
 * MakeRoom, which asks one worker after the other for an idle connection to replace. Sessions are
 * started by posting to the loop their socket belongs to. Stop takes the parts down in a fixed
 * order, since the acceptor, the timer and late store answers all depend on the workers' loops.
 */
#include "server/HttpServer.h"

#include <pthread.h>

#include <stdexcept>

#include <boost/asio/post.hpp>

#include "server/HttpSession.h"

namespace server {

namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {

constexpr std::chrono::milliseconds kAcceptPause{100};

}  // namespace

// A socket held back at its address's cap. It is shared because handlers on several loops pass it
// on; worker is the one whose loop the socket belongs to, so it is closed or started there.
struct HttpServer::Waiting {
    HttpWorker::Socket socket;
    std::string address;
    std::string limitKey;
    HttpWorker* worker;
};

HttpServer::HttpServer(ServiceContext& context, unsigned threads) : _context(context) {
    const ServerSettings& settings = context.settings;
    // At least one thread is needed: the acceptor runs on the first worker and Accept takes
    // _nextWorker modulo their number.
    for (unsigned i = 0; i < threads; ++i) {
        _workers.push_back(std::make_unique<HttpWorker>(context));
    }
    const std::string where = settings.listenAddress + ":" + std::to_string(settings.listenPort);
    boost::system::error_code error;
    const net::ip::address address = net::ip::make_address(settings.listenAddress, error);
    if (error) {
        throw std::invalid_argument("cannot listen on " + where + ": " + settings.listenAddress +
                                    " is not an IP address");
    }
    const tcp::endpoint endpoint(address, settings.listenPort);
    _acceptor = std::make_unique<tcp::acceptor>(_workers.front()->IoContext());
    _acceptPause = std::make_unique<net::steady_timer>(_workers.front()->IoContext());
    try {
        _acceptor->open(endpoint.protocol());
        // Lets a restarted server bind while connections of the previous run are still in
        // TIME_WAIT.
        _acceptor->set_option(net::socket_base::reuse_address(true));
        _acceptor->bind(endpoint);
        _acceptor->listen(net::socket_base::max_listen_connections);
    } catch (const boost::system::system_error& failure) {
        throw std::runtime_error("cannot listen on " + where + ": " + failure.code().message());
    }
    // Read back from the socket, since with port 0 the system picks the number.
    _port = _acceptor->local_endpoint().port();
}

HttpServer::~HttpServer() {
    Stop();
}

void HttpServer::Start() {
    // Queued before any loop runs. Later calls come from handlers on the first worker's loop, so
    // _nextWorker needs no lock.
    Accept();
    // Set before the first thread exists, because each one lowers it when its loop ends.
    _runningThreads = _workers.size();
    for (auto& worker : _workers) {
        _threads.emplace_back([this, &worker = *worker] {
            pthread_setname_np(pthread_self(), "quoxle-loop");
            worker.Run();
            std::lock_guard lock(_mutex);
            --_runningThreads;
            _finished.notify_all();
        });
    }
}

void HttpServer::Accept() {
    HttpWorker& worker = *_workers[_nextWorker];
    _nextWorker = (_nextWorker + 1) % _workers.size();
    // The socket is tied to the chosen worker's loop, while the handler runs on the acceptor's.
    _acceptor->async_accept(worker.IoContext(), [this, &worker](boost::system::error_code error,
                                                                HttpWorker::Socket socket) {
        if (error == net::error::operation_aborted || !_acceptor->is_open()) {
            return;
        }
        if (error) {
            // Out of file descriptors or the like: pause rather than spin, then go on.
            _context.log.Error("accept: " + error.message());
            _acceptPause->expires_after(kAcceptPause);
            _acceptPause->async_wait([this](boost::system::error_code waited) {
                if (!waited) {
                    Accept();
                }
            });
            return;
        }
        // Over a cap: closed at once, before it costs more than its descriptor.
        const auto peer = socket.remote_endpoint(error);
        // The client may be gone already. The limiter is then not asked, so closing the socket
        // leaves no count to give back.
        const std::string address = error ? "unknown" : peer.address().to_string();
        const bool exempt = !error && _context.proxies.Trusts(peer.address());
        const auto admission = error ? ConnectionLimiter::Admission::Refused
                                     : _context.connections.Admit(address, exempt);
        if (admission == ConnectionLimiter::Admission::Refused) {
            socket.close(error);
            Accept();
            return;
        }
        socket.set_option(tcp::no_delay(true), error);
        if (admission == ConnectionLimiter::Admission::AddressFull) {
            MakeRoom(std::make_shared<Waiting>(
                         Waiting{std::move(socket), address, LimitKey(address), &worker}),
                     0);
            Accept();
            return;
        }
        // Admit has counted this socket; the session's destructor releases it with the same
        // address and exempt flag.
        net::post(
            worker.IoContext(), [&worker, socket = std::move(socket), address, exempt]() mutable {
                std::make_shared<HttpSession>(std::move(socket), worker, address, exempt)->Start();
            });
        Accept();
    });
}

void HttpServer::MakeRoom(std::shared_ptr<Waiting> waiting, std::size_t index) {
    // All workers have been asked in vain. Admit did not count an AddressFull connection as
    // refused, so that happens here.
    if (index == _workers.size()) {
        _context.connections.CountRefusal();
        HttpWorker& owner = *waiting->worker;
        net::post(owner.IoContext(), [waiting = std::move(waiting)] {
            boost::system::error_code ignored;
            waiting->socket.close(ignored);
        });
        return;
    }
    // One worker after the other, on each one's own thread: a single idle connection goes.
    HttpWorker& worker = *_workers[index];
    net::post(worker.IoContext(), [this, waiting = std::move(waiting), index, &worker]() mutable {
        if (!worker.CloseIdleOf(waiting->limitKey)) {
            MakeRoom(std::move(waiting), index + 1);
            return;
        }
        // Counted before the session exists, since the session gives one place back when it ends.
        // It is started as not exempt because Admit never answers AddressFull for an exempt one.
        _context.connections.AdmitInPlaceOfIdle(waiting->address);
        HttpWorker& owner = *waiting->worker;
        net::post(owner.IoContext(), [waiting = std::move(waiting)] {
            std::make_shared<HttpSession>(std::move(waiting->socket), *waiting->worker,
                                          waiting->address, false)
                ->Start();
        });
    });
}

void HttpServer::Stop() {
    // Makes a second call do nothing, so the destructor can follow an explicit Stop.
    if (_threads.empty()) {
        return;
    }
    // Handlers on the first loop use the acceptor and its timer, so both are shut there and not
    // from the calling thread.
    net::post(_workers.front()->IoContext(), [this] {
        boost::system::error_code ignored;
        _acceptor->close(ignored);
        _acceptPause->cancel();
    });
    for (auto& worker : _workers) {
        worker->Drain();
    }
    {
        std::unique_lock lock(_mutex);
        // Waits for the loops to end by themselves; only when the drain time runs out are they
        // halted, so that the joins below can finish.
        if (!_finished.wait_for(lock, _context.settings.drainTimeout,
                                [this] { return _runningThreads == 0; })) {
            for (auto& worker : _workers) {
                worker->Halt();
            }
        }
    }
    for (std::thread& thread : _threads) {
        thread.join();
    }
    _threads.clear();
    // Both refer to the first worker's loop and have to go before _workers is cleared.
    _acceptPause.reset();
    _acceptor.reset();
    // Answers of the store threads still on their way are dropped with the loops; so are those
    // of the writes handed to the writer, which must all be given before the loops go.
    for (auto* pool : {_context.pool.get(), _context.writePool.get()}) {
        if (pool != nullptr) {
            pool->Stop();
        }
    }
    if (_context.writer) {
        _context.writer->Flush();
    }
    _workers.clear();
}

}  // namespace server
