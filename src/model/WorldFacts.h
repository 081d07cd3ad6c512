#pragma once

#include "model/LevelChecks.h"

// What the worlds of the game are made of, in one place for the catalogue, the game page, the
// board views, the level service and the level tools. Worlds 1 to 3 are played; the catalogue's
// world 4 is only announced ("coming soon"): it holds no level and no level is made for it.
// Each played world adds to the one before: black holes come with world 2, teleports with 3.
namespace WorldFacts {

constexpr int FIRST_WORLD_ID = 1;
constexpr int LAST_PLAYABLE_WORLD_ID = 3;
constexpr int FIRST_BLACKHOLE_WORLD_ID = 2;
constexpr int FIRST_TELEPORT_WORLD_ID = 3;

constexpr bool IsPlayable(int worldId) {
    return worldId >= FIRST_WORLD_ID && worldId <= LAST_PLAYABLE_WORLD_ID;
}

constexpr bool HasBlackHoles(int worldId) {
    return IsPlayable(worldId) && worldId >= FIRST_BLACKHOLE_WORLD_ID;
}

constexpr bool HasTeleports(int worldId) {
    return IsPlayable(worldId) && worldId >= FIRST_TELEPORT_WORLD_ID;
}

// The goal cells the world's editor paints besides ships and empty ground.
constexpr LevelTools ToolsOf(int worldId) {
    return LevelTools{HasBlackHoles(worldId), HasTeleports(worldId)};
}

}  // namespace WorldFacts
