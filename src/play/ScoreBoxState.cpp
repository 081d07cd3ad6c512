/*
 * Compares the move count with the grade limits from best to worst; the first still in reach wins.
 */
#include "play/ScoreBoxState.h"

ScoreBoxState ScoreBoxState::For(LevelTypeEnum levelType, int nbMoves,
                                 const Thresholds& thresholds) {
    const ScoreBoxState death{thresholds.NbMovesForResolved, 4, "score_box_Death"};
    if (levelType == LevelTypeEnum::Challenge) {
        // Equality passes here, but not below: with a badge limit of 5, five moves already show
        // the star.
        if (thresholds.NbSolutionMoves >= nbMoves) {
            return {thresholds.NbSolutionMoves, -1, "score_box_Challenge"};
        }
        return death;
    }
    if (nbMoves < thresholds.NbMovesForBadge) {
        return {thresholds.NbMovesForBadge, 2, "score_box_Badge"};
    }
    if (nbMoves < thresholds.NbMovesForStar) {
        return {thresholds.NbMovesForStar, 1, "score_box_Star"};
    }
    return death;
}
