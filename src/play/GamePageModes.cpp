// What the game page plays for its editor mode (EditorHost): the shuffle and the test game.
#include "model/BoardRules.h"
#include "play/GameManager.h"
#include "play/GamePage.h"

// Takes over the painted views, then puts the start matrix into both the board and the passenger
// view so that they agree. StartMove comes last because it reads the matrix to decide on the
// teleport button.
void GamePage::PlayShuffle(LevelBoardViews painted) {
    *Board = ::Board(Level->GoalMatrix.NbRows, Level->GoalMatrix.NbCols);
    ShowBoard(std::move(painted));
    Board->Matrix = Level->StartMatrix;
    PassengerMatrixView->SetPassengerMatrix(Board->Matrix);
    PassengerMatrixView->UpdateView(true, 0);
    // Set by hand, since CanPlayerMove refuses moves until the aliens are shown.
    _areAliensShown = true;
    SetIsGameActive(true);
    StartMove();
}

// RecordMove keeps a shuffle as its way back, with the newest step in front: after shuffling A
// then B, the undo of B is taken first. The step goes straight to the matrix and is not recorded,
// or undoing would lengthen the list.
bool GamePage::UndoShuffleMove() {
    if (GameManager::Moves.empty() || !CanPlayerMove() || _gesture.IsMovingItem() ||
        PassengerMatrixView->IsMoving()) {
        return false;
    }
    const Move back = GameManager::Moves.front();
    GameManager::Moves.erase(GameManager::Moves.begin());
    BoardRules::ApplyMove(Board->Matrix, Level->GoalMatrix, back);
    PassengerMatrixView->UpdateView(false, 0);
    return true;
}

void GamePage::PlayTest() {
    *Board = ::Board(Level->GoalMatrix.NbRows, Level->GoalMatrix.NbCols);
    BuildViews();
    // The game is set up on the new board and views, before play starts.
    GameManager::InitGame(*this);
    StartPlaying();
}

void GamePage::StopPlaying() {
    SetIsGameActive(false);
    BuildViews();
}

void GamePage::BuildTestBar() {
    _pauseButton = std::make_shared<UIRoundButton>("icon_pause", "Poc");
    _pauseButton->SetPosition(-GamePageLayout::SIDE_BUTTON_X, BOTTOM_BAR_Y);
    _subscriptions.push_back(_pauseButton->Button->ReleaseEvent.Subscribe(
        [this](engine::Button&) { HandlePauseButton(); }));
    AddChild(_pauseButton);
    BuildScoreBoxView();
}

const std::vector<Move>& GamePage::PlayedMoves() const {
    return GameManager::Moves;
}

// Empty while the game runs, so a caller can't take an unfinished result for a final one.
std::optional<LevelResult> GamePage::EndedGameResult() const {
    if (!GameManager::GameEnded) {
        return std::nullopt;
    }
    return GameManager::GameResult;
}

PlayedGameFacts GamePage::PlayedFacts() const {
    return {GameManager::NbMoves(), GameManager::HasAlreadyPlayedLevel,
            GameManager::IsPlayerAllowedToRate()};
}
