// A browser page cannot listen for connections: there the game runs no level service of its own.
#include "shell/EmbeddedLevelService.h"

#include <stdexcept>

std::shared_ptr<server::LevelService> EmbeddedLevelService::Start(const std::filesystem::path&,
                                                                  std::string&) {
    throw std::runtime_error("a browser page runs no level service of its own");
}

void EmbeddedLevelService::Stop() {}
