#include "server/LevelService.h"

#include <stdexcept>

#include "server/HttpServer.h"
#include "server/ServiceContext.h"

namespace server {

LevelService::LevelService() = default;

LevelService::~LevelService() {
    Stop();
}

void LevelService::Start(const ServerSettings& settings) {
    if (_server) {
        throw std::logic_error("the level service is running already");
    }
    auto context = std::make_unique<ServiceContext>(settings);
    auto server = std::make_unique<HttpServer>(*context);
    server->Start();
    _context = std::move(context);
    _server = std::move(server);
}

unsigned short LevelService::Port() const {
    return _server ? _server->Port() : 0;
}

void LevelService::ReloadConfig() {
    if (_context && !_context->settings.configFile.empty()) {
        _context->remoteConfig.Reload();
    }
}

void LevelService::Stop() {
    if (_server) {
        _server->Stop();
        _server.reset();
    }
    _context.reset();
}

}  // namespace server
