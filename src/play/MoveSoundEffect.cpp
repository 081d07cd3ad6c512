/*
 * Chooses the sounds that go with a move, and the pitch of the music, without playing anything.
 * Plan looks along the moved line for couples, draws the hop sound with the random function it is
 * given, then adds a remark and a pitch if they apply. GamePage::DoMoveSoundEffect plays the
 * result.
 */
#include "play/MoveSoundEffect.h"

namespace {

enum class Couple { None, Good, Bad };

// The first couple of the moved line that says something: a wrong one ends the look.
Couple InspectLine(const Move& move, const ItemMatrix<Passenger>& board,
                   const ItemMatrix<Vehicle>& goal) {
    const bool isRow = move.IsHorizontal();
    const int length = isRow ? board.NbCols : board.NbRows;
    Couple found = Couple::None;
    for (int i = 0; i < length; ++i) {
        const int row = isRow ? move.RowOrColIndex : i;
        const int col = isRow ? i : move.RowOrColIndex;
        // Each square of the line must hold an item in both matrices; an empty one is told by
        // HasData, not by a null pointer.
        const Vehicle& cell = *goal.GetItem(row, col);
        const Passenger& alien = *board.GetItem(row, col);
        if (isRow && cell.IsATeleport()) {
            continue;
        }
        if (!cell.HasData() || !alien.HasData()) {
            continue;
        }
        if (cell.Data() != alien.Data()) {
            return Couple::Bad;
        }
        found = Couple::Good;
    }
    return found;
}

}  // namespace

MoveSoundEffect MoveSoundEffect::Plan(const Move& move, const ItemMatrix<Passenger>& board,
                                      const ItemMatrix<Vehicle>& goal, bool isEndingGame,
                                      int nbMoves, int nbMovesForResolved,
                                      const std::function<float()>& random) {
    MoveSoundEffect effect;
    // The last move gets neither remark nor pitch, and no random number is drawn.
    if (isEndingGame) {
        effect.HopSound = "Hop3";
        return effect;
    }
    const Couple couple = InspectLine(move, board, goal);
    // One draw picks the family of the hop; the second, drawn only outside the plain "Hop", picks
    // between its two variants with even chances.
    const float a = random();
    if (a < SOUND_PERCENTAGE_FOR_ALTERNATIVE_MOVE_SOUND3) {
        effect.HopSound = "Hop";
        effect.Delay = SOUND_DELAY_AFTER_MOVE_SOUND;
    } else {
        const float b = random();
        if (a < SOUND_PERCENTAGE_FOR_ALTERNATIVE_MOVE_SOUND) {
            effect.HopSound = b < 0.5f ? "EhHop" : "EhHop2";
            effect.Delay = SOUND_DELAY_AFTER_ALTERNATIVE_MOVE_SOUND;
        } else {
            effect.HopSound = b < 0.5f ? "Hop3" : "Hop2";
            effect.Delay = SOUND_DELAY_AFTER_MOVE_SOUND;
        }
    }
    if (couple == Couple::Bad) {
        effect.RemarkSound = "Ohoh";
    } else if (couple == Couple::Good) {
        effect.RemarkSound = "Oooh";
    }
    // The pitch rises from two moves before nbMovesForResolved. If that is 10, move 7 gives k = 0
    // and no change, move 8 gives 1.1 and move 10 gives 1.3.
    const int k = nbMoves + 3 - nbMovesForResolved;
    if (k > 0) {
        effect.MusicPitch = 1.0f + 0.1f * static_cast<float>(k);
    }
    return effect;
}
