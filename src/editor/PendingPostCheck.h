#pragma once

#include <functional>
#include <set>
#include <string>

#include "editor/LevelPublication.h"
#include "network/ServerRequests.h"

class NetworkManager;

// Finds out what became of the remembered posts (LevelPublication): each is looked for among the
// creator's levels of its world, page after page, until it is found or the list ends.
class PendingPostCheck {
public:
    // What a remembered post turned out to be: online (its ticket spent) or never stored.
    using Settled = std::function<void(const std::string& identity,
                                       const LevelPublication::SettledPost& settled)>;
    PendingPostCheck(NetworkManager* client, Settled onSettled);

    // Looks for every remembered post not in flight and not already known to be missing from the
    // service, unless a look runs. False when nothing was started.
    bool Start();
    bool IsRunning() const { return !_looking.empty(); }
    // From the game's start on: a look whenever there is something to look for, again some time
    // after one the service did not answer.
    void Step(float dt);

private:
    void Look(const std::string& identity, int world, int page);
    void EndLook(const std::string& identity, bool answered);

    ServerRequests _requests;
    Settled _onSettled;
    // The posts being looked for.
    std::set<std::string> _looking;
    // Posts the service's list showed never stored: the editor asks about them.
    std::set<std::string> _missing;
    float _untilNextLook = 0;
};
