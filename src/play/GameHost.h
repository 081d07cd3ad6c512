#pragma once

#include "model/ChallengeLevel.h"
#include "model/Level.h"
#include "model/LevelEnums.h"
#include "model/World.h"

// The page a game is played on, as the game rules see it: the level in play and the start of a
// better challenge solution's publication.
class GameHost {
public:
    virtual ~GameHost() = default;

    virtual Level& GetLevel() = 0;
    virtual LevelTypeEnum GetLevelType() const = 0;
    // The world whose campaign levels are being played; null when there is none.
    virtual World* GetCurrentWorld() = 0;
    // Sends the current move list to the level service as the level's new solution; false when
    // it cannot be sent (no network, no level service), and the game ends without waiting.
    virtual bool PublishSolution(ChallengeLevel& level) = 0;
};
