#pragma once

#include <string>
#include <vector>

// What the level service requests need to know of the player and of the game: the player's
// identity as the service issued it, the current world and the challenge levels unlocked with
// play tickets. The shell answers from the progress store and the content catalogue.
class NetworkPlayerContext {
public:
    virtual ~NetworkPlayerContext() = default;

    // Empty while the player is not registered.
    virtual std::string PlayerId() const = 0;
    virtual std::string PlayerDisplayName() const = 0;
    virtual int CurrentWorldId() const = 0;
    virtual std::vector<int> ChallengeLevelsBought() const = 0;
};
