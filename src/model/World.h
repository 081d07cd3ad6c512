#pragma once

#include <memory>
#include <string>
#include <vector>

#include "model/CampaignLevel.h"

// A group of campaign levels with its own look. The look (a theme of the content catalogue) is
// named by its index in the catalogue's theme list, so the model stays free of drawing.
class World {
public:
    World(int id, std::string name, int themeIndex, int initialCampaignPoints,
          int campaignPointsToUnlock, bool isEnabled)
        : ID(id),
          Name(std::move(name)),
          ThemeIndex(themeIndex),
          InitialCampaignPoints(initialCampaignPoints),
          CampaignPointsToUnlock(campaignPointsToUnlock),
          IsEnabled(isEnabled) {}

    // The one level numbered levelNb; null when there is none. Two levels with one number are an
    // error of the content: the lookup fails with a ModelError.
    std::shared_ptr<CampaignLevel> GetLevel(int levelNb) const;

    int ID;
    std::string Name;
    int ThemeIndex;
    int InitialCampaignPoints;
    int CampaignPointsToUnlock;
    std::vector<std::shared_ptr<CampaignLevel>> CampaignLevels;
    bool IsEnabled;
};
