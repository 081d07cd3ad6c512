// What the game page gives its editor and preview modes (EditorHost): its board, views and game.
#include "model/BoardRules.h"
#include "network/NetworkManager.h"
#include "play/GameManager.h"
#include "play/GamePage.h"

bool GamePage::IsOnline() const {
    return _networkManager != nullptr && _networkManager->IsInternetConnectionAvailable();
}

void GamePage::AwaitPost(const std::function<void(NetworkManager&)>& send) {
    Await(ServerMethodEnum::PostLevel, send);
}

void GamePage::LeaveForLevelSelection(bool askFirst) {
    if (askFirst) {
        GoBackToLevelSelectPage();
    } else {
        GoToLevelSelection();
    }
}

void GamePage::RebuildBoard(int nbRows, int nbCols) {
    *Board = ::Board(nbRows, nbCols);
    BuildViews();
}

void GamePage::ShowBoardView(std::shared_ptr<::BoardView> view) {
    BoardView = std::move(view);
    AddChild(BoardView);
}

void GamePage::RefreshShipViews() {
    AccessoryMatrixView->UpdateView(false);
    VehicleMatrixView->UpdateView(false);
}

void GamePage::ShowScoreBox() {
    BuildScoreBoxView();
    UpdateScoreBox();
}

void GamePage::ResetGame() {
    GameManager::InitGame(*this);
}

void GamePage::StartShuffle() {
    Board->Matrix = Level->StartMatrix;
    PassengerMatrixView->SetPassengerMatrix(Board->Matrix);
    PassengerMatrixView->UpdateView(true, 0);
    _areAliensShown = true;
    SetIsGameActive(true);
    StartMove();
}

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

void GamePage::StartTestGame() {
    *Board = ::Board(Level->GoalMatrix.NbRows, Level->GoalMatrix.NbCols);
    BuildViews();
    GameManager::InitGame(*this);
    StartPlaying();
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
