#pragma once

#include "network/NetworkPlayerContext.h"

// What the level service requests need of the player, answered from the progress store and the
// content catalogue.
class ShellPlayerContext : public NetworkPlayerContext {
public:
    std::string PlayerId() const override;
    std::string PlayerDisplayName() const override;
    int CurrentWorldId() const override;
    std::vector<int> ChallengeLevelsBought() const override;
};
