#pragma once

#include "model/World.h"

// The content catalogue as the progress store uses it: the current world and its level files.
class WorldCatalogue {
public:
    virtual ~WorldCatalogue() = default;

    // Makes the world current and reads its campaign levels afresh (all locked).
    virtual void SetCurrentWorld(int worldId) = 0;
    // The current world; null before the first SetCurrentWorld.
    virtual World* CurrentWorld() = 0;
    // How many level files the world has, counted from 1 up to the first missing one.
    virtual int CountLevelFiles(int worldId) = 0;
};
