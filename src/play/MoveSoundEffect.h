#pragma once

#include <functional>
#include <optional>
#include <string>

#include "model/ItemMatrix.h"
#include "model/Move.h"

// The sounds that comment a move: a hop, then after a pause a remark on the moved line ("Ohoh"
// for a wrong couple, "Oooh" for a right one), and the music speeding up over the last moves.
struct MoveSoundEffect {
    static constexpr float SOUND_PERCENTAGE_FOR_ALTERNATIVE_MOVE_SOUND3 = 0.05f;
    static constexpr float SOUND_PERCENTAGE_FOR_ALTERNATIVE_MOVE_SOUND = 0.3f;
    static constexpr float SOUND_DELAY_AFTER_MOVE_SOUND = 0.3f;
    static constexpr float SOUND_DELAY_AFTER_ALTERNATIVE_MOVE_SOUND = 0.7f;

    std::string HopSound;
    // Played Delay seconds after the hop; empty for none.
    std::string RemarkSound;
    float Delay = 0;
    std::optional<float> MusicPitch;

    // random draws uniform numbers in [0, 1). An ending move only hops.
    static MoveSoundEffect Plan(const Move& move, const ItemMatrix<Passenger>& board,
                                const ItemMatrix<Vehicle>& goal, bool isEndingGame, int nbMoves,
                                int nbMovesForResolved, const std::function<float()>& random);
};
