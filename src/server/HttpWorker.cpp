/*
 * Runs one event loop over a set of sessions and ends it by letting pending work finish, or makes
 * room for an address by closing one of its idle connections.
 */
#include "server/HttpWorker.h"

#include <boost/asio/post.hpp>

#include "server/HttpSession.h"

namespace server {

HttpWorker::HttpWorker(ServiceContext& context)
    : _context(context),
      _handler(context),
      _keepRunning(boost::asio::make_work_guard(_ioContext)) {}

void HttpWorker::Run() {
    _ioContext.run();
}

void HttpWorker::Drain() {
    // Posted so that the flag and the set are touched on the loop's own thread.
    boost::asio::post(_ioContext, [this] {
        _stopping = true;
        _keepRunning.reset();
        // Closing may end sessions and so change the set: work on a copy.
        const std::vector<HttpSession*> sessions(_sessions.begin(), _sessions.end());
        for (HttpSession* session : sessions) {
            // Compares the pointer without following it.
            if (_sessions.contains(session)) {
                session->CloseIfIdle();
            }
        }
    });
}

bool HttpWorker::CloseIdleOf(const std::string& limitKey) {
    for (HttpSession* session : _sessions) {
        if (session->CountsAgainst(limitKey) && session->CloseIfIdle()) {
            return true;
        }
    }
    return false;
}

}  // namespace server
