/*
 * Finds a world's level by number, scanning on after a match so that a second level with the same
 * number is noticed.
 */
#include "model/World.h"

#include "model/ModelError.h"

std::shared_ptr<CampaignLevel> World::GetLevel(int levelNb) const {
    std::shared_ptr<CampaignLevel> found;
    for (const auto& level : CampaignLevels) {
        if (level->Number != levelNb) {
            continue;
        }
        if (found) {
            throw ModelError("World " + std::to_string(ID) + " has more than one level " +
                             std::to_string(levelNb));
        }
        found = level;
    }
    return found;
}
