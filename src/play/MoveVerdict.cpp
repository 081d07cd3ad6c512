/*
 * Turns the board after a move into one verdict, testing in a fixed order: a fallen alien first,
 * then a game that goes on, then the kind of ending.
 */
#include "play/MoveVerdict.h"

#include "model/BoardRules.h"

MoveVerdict MoveVerdict::Judge(const ItemMatrix<Passenger>& board, const ItemMatrix<Vehicle>& goal,
                               int nbMoves, const Thresholds& thresholds, bool hasMoveLimit) {
    MoveVerdict verdict;
    if (BoardRules::HasPassengerFallenIntoBlackhole(board, goal)) {
        verdict.Result = Outcome::FellIntoBlackhole;
        return verdict;
    }
    verdict.AllCouplesMatch = BoardRules::CheckForCouplesMatches(board, goal);
    const bool underLimit = nbMoves < thresholds.NbMovesForResolved;
    // With a limit of 10, an incomplete ninth move goes on, while the tenth ends the game even if
    // it matches all couples.
    if (!verdict.AllCouplesMatch && (!hasMoveLimit || underLimit)) {
        verdict.ShakeGradeIcon = nbMoves > thresholds.NbMovesForWarningBeforeDie;
        verdict.ShakeHintButton = nbMoves > thresholds.NbMovesForHintSuggestion;
        return verdict;
    }
    if (!hasMoveLimit) {
        verdict.Result = Outcome::WonWithoutLimit;
    } else if (verdict.AllCouplesMatch && underLimit) {
        verdict.Result = Outcome::Won;
    } else {
        verdict.Result = Outcome::ReachedMoveLimit;
    }
    return verdict;
}
