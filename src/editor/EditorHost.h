#pragma once

#include <optional>
#include <vector>

#include "model/Board.h"
#include "model/LevelResult.h"
#include "model/Move.h"
#include "popups/PlayedGameFacts.h"
#include "views/LevelBoardViews.h"

// The games the editor has the game page play on its level: the creator's shuffle of the solved
// aliens and the test game. The editor owns the level and its board views in its other steps.
class EditorHost {
public:
    virtual ~EditorHost() = default;

    // The shuffle on the painted board: the level's aliens stand solved, and each slide of the
    // creator's is kept as the first move of the way back.
    virtual void PlayShuffle(LevelBoardViews painted) = 0;
    // Takes the shuffle's last move back: the way back loses its first move, played on the
    // board. False when there is none, or while a move or a popup holds the board.
    virtual bool UndoShuffleMove() = 0;
    virtual const Board& PlayedBoard() const = 0;
    // A new game of the level to test it, with the page's pause button and score box.
    virtual void PlayTest() = 0;
    virtual bool IsTestActive() const = 0;
    // The game stops and its board goes: the page shows its background alone.
    virtual void StopPlaying() = 0;
    // The moves of the game so far; the shuffle's read as the way back.
    virtual const std::vector<Move>& PlayedMoves() const = 0;
    // The result of the game once it has ended, and what the summary shows of it.
    virtual std::optional<LevelResult> EndedGameResult() const = 0;
    virtual PlayedGameFacts PlayedFacts() const = 0;
};
