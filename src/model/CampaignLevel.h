#pragma once

#include "model/Level.h"

// A level that ships with the game, numbered from 1 in its world.
class CampaignLevel : public Level {
public:
    using Level::Deserialize;
    // The common keys, then "T": its presence makes the level a tutorial level.
    void Deserialize(const nlohmann::json& dict) override;

    int TutorialID = 0;
    bool IsTutorial = false;
};
