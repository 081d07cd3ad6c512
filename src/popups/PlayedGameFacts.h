#pragma once

// What the page knows of the game just played, handed to the result summary.
struct PlayedGameFacts {
    int NbMoves = 0;
    // The player had a stored score for the level when the game started.
    bool HasAlreadyPlayedLevel = false;
    // The game was short enough, and the level not the player's own, to rate the level.
    bool IsPlayerAllowedToRate = false;
};
