#pragma once

#include "userdata/WorldCatalogue.h"

// The progress store's view of the content catalogue.
class ShellWorldCatalogue : public WorldCatalogue {
public:
    void SetCurrentWorld(int worldId) override;
    World* CurrentWorld() override;
    int CountLevelFiles(int worldId) override;
};
