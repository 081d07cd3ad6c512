/*
 * Forwards to the static assets manager, which holds the current world.
 */
#include "shell/ShellWorldCatalogue.h"

#include "content/AssetsManager.h"

void ShellWorldCatalogue::SetCurrentWorld(int worldId) {
    AssetsManager::SetCurrentWorld(worldId);
}

// Null while no world is set; the caller does not own it.
World* ShellWorldCatalogue::CurrentWorld() {
    return AssetsManager::CurrentWorld.get();
}

int ShellWorldCatalogue::CountLevelFiles(int worldId) {
    return AssetsManager::CountLevelFiles(worldId);
}
