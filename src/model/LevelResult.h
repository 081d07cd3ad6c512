#pragma once

#include "model/LevelEnums.h"

// The outcome of one game, filled by the game rules and read by the result summary.
class LevelResult {
public:
    // The grade reached in this game (campaign levels only).
    LevelStateEnum FinalLevelState = LevelStateEnum::Unresolved;
    bool HasChangedLevelState = false;
    bool HasMadeABetterScore = false;
    // The player beat the level's solution and the level service accepted it.
    bool HadABetterSolution = false;
    // The player's solution was to be published, but the level service did not take it: it
    // knew one as short, failed, or could not be reached. The game improved nothing.
    bool IsSolutionUnpublished = false;
    // This game marked its reward owed (a challenge's, from its end until the service answers).
    bool IsRewardOwedByThisGame = false;

    bool HasLostBeforeTheEnd() const { return _hasLostBeforeTheEnd; }
    // Losing before the end cancels everything else the game achieved.
    void SetHasLostBeforeTheEnd(bool value) {
        if (value && !_hasLostBeforeTheEnd) {
            FinalLevelState = LevelStateEnum::Unresolved;
            HasChangedLevelState = false;
            HasMadeABetterScore = false;
            HadABetterSolution = false;
        }
        _hasLostBeforeTheEnd = value;
    }

private:
    bool _hasLostBeforeTheEnd = false;
};
