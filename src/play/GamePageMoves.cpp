// The gestures on the board, the execution of moves and the teleport button that makes one.
#include <algorithm>

#include "content/AudioManager.h"
#include "engine/Random.h"
#include "engine/Stage.h"
#include "model/BoardRules.h"
#include "model/DebugHelper.h"
#include "play/GameManager.h"
#include "play/GamePage.h"
#include "play/MoveSoundEffect.h"
#include "play/MoveVerdict.h"
#include "userdata/AchievementsManager.h"
#include "userdata/UserDataManager.h"

namespace {

using engine::Tween;
using engine::TweenProperty;

constexpr float HIGHLIGHT_ALPHA = 0.1f;
constexpr float HIGHLIGHT_PEAK_ALPHA = 0.2f;
// Serves both as the length of a square's fade and as the wait after it, so one square is done
// before the next begins.
constexpr float HIGHLIGHT_STEP = 0.2f;
constexpr float HIGHLIGHT_DELAY_PER_SQUARE = 0.1f;
constexpr float TELEPORT_BUTTON_SLIDE_IN = 0.3f;
constexpr float TELEPORT_BUTTON_SLIDE_OUT = 0.1f;
constexpr float FALL_RESULT_DELAY = 1.0f;
constexpr float WIN_ANIMATION_DELAY = 0.2f;
// Counted from the winning move, like the animation delay above, and not from the start of the
// animation.
constexpr float WIN_RESULT_DELAY = 1.5f;

}  // namespace

// The order of the checks decides who gets the touch: the tutorial card, then the editor, then the
// slide gesture. A slide begins only on a square of the board and when the player may move.
bool GamePage::OnTouchBegan(const engine::Touch& touch) {
    // A touch on a tutorial card hides it and may go on into the slide the step asks for.
    if (_tutorial && _tutorial->HandleTouchBegan()) {
        return false;
    }
    if (_mode == GamePageModeEnum::Preview) {
        return false;
    }
    if (_editor) {
        _editor->DismissInstruction();
    }
    // While shuffling or testing, the editor's board is played with the same gesture as a normal
    // game, so those touches go on below.
    if (_editor && !_editor->IsShuffling() && !_editor->IsTesting()) {
        return _editor->HandleTouch(touch);
    }
    // A second finger can't restart a gesture that is already running.
    if (_gesture.IsMovingItem() || !CanPlayerMove() || !BoardView) {
        return false;
    }
    const engine::Vec2 position = StageToLocal(touch.position);
    const auto square = BoardView->SquareAt(position);
    if (!square) {
        return false;
    }
    // Mind the argument order: Begin and HighlightCol take the column first, HighlightRow the row.
    // Both lines light up because the direction of the slide isn't known yet.
    _gesture.Begin(square->Col, square->Row, position);
    HighlightRow(square->Row, square->Col);
    HighlightCol(square->Col, square->Row);
    return true;
}

void GamePage::OnTouchMoved(const engine::Touch& touch) {
    if (!_gesture.IsMovingItem()) {
        return;
    }
    // A popup opened while the finger was down (the back key): the finger no longer plays.
    if (!CanPlayerMove()) {
        ResetSliding();
        return;
    }
    const SlideGesture::Step step =
        _gesture.Follow(StageToLocal(touch.position), BoardView->ColSize);
    // The gesture is reset even if the slide was refused, so one touch makes at most one move and
    // the finger must come down again for the next.
    if (step.Slide) {
        HandleSlide(step.Slide->Direction, step.Slide->RowOrColIndex);
        ResetSliding();
    } else if (step.RemoveRowHighlight) {
        RemoveHighlightRow();
    } else if (step.RemoveColHighlight) {
        RemoveHighlightCol();
    }
}

// Lifting the finger before a slide was recognised makes no move and just clears the highlights.
void GamePage::OnTouchEnded(const engine::Touch&) {
    if (_gesture.IsMovingItem()) {
        ResetSliding();
    }
}

void GamePage::OnTouchCancelled(const engine::Touch& touch) {
    OnTouchEnded(touch);
}

void GamePage::ResetSliding() {
    _gesture.Reset();
    RemoveHighlightRow();
    RemoveHighlightCol();
}

// Used by the player's gesture and by the hint replay, so it doesn't test whether the game is
// active. A move is validated, applied to view and matrix, recorded, and then judged in
// AfterSlide.
void GamePage::HandleSlide(DirectionEnum direction, int rowOrColIndex) {
    // The winning move leaves the game active for the departure's delay: no move may follow it.
    if (GameManager::GameEnded) {
        return;
    }
    const Move move(direction, rowOrColIndex);
    if (!ValidateMove(move)) {
        AudioManager::PlayErrorSound();
        DebugHelper::Log("invalid move");
        if (_tutorial) {
            _tutorial->RefuseMove();
        }
        return;
    }
    // The move is dropped before view or matrix changes, so the two stay in step.
    if (PassengerMatrixView->IsMoving()) {
        return;
    }
    PassengerMatrixView->Move(direction, rowOrColIndex);
    Board->Matrix.MakeMove(direction, rowOrColIndex);
    // Recording comes before AfterSlide, because the score box and the verdict count this move.
    RecordMove(move);
    AfterSlide(move);
}

void GamePage::RecordMove(const Move& move) {
    // The shuffle is kept as the way back to the solved position.
    GameManager::AddMove(move, IsShuffling());
    if (IsShuffling()) {
        return;
    }
    const int nbMoves = GameManager::NbMoves();
    const auto& solution = Level->Solution.Moves;
    // Hints are offered as long as the player follows the solution. With 3 solution moves, a
    // fourth move gives 4 > 3 and ends them; so does a second move that differs from solution[1].
    // The size test must come first, as it keeps the index inside the list.
    if (_replayHints && (nbMoves > static_cast<int>(solution.size()) ||
                         !(move == solution[static_cast<size_t>(nbMoves - 1)]))) {
        _replayHints = false;
    }
}

void GamePage::AfterSlide(const Move& move) {
    if (_scoreBox) {
        _scoreBox->SetNbMoves(GameManager::NbMoves());
    }
    // True means the game has ended, so the score box is not updated for a further move. Tutorial
    // levels get the ordinary move sound even then.
    if (CheckForLevelResolution()) {
        DoMoveSoundEffect(move, !GameManager::IsATutorialLevel);
    } else {
        UpdateScoreBox();
        DoMoveSoundEffect(move, false);
    }
    StartMove();
}

// Gate for the gestures and for undoing a shuffle. The hint replay doesn't pass through it, which
// lets it play on an inactive board.
bool GamePage::CanPlayerMove() const {
    return _isGameActive && _areAliensShown && !GameManager::GameEnded && !Popups().IsOpen();
}

// Not a pure test: accepting a move also hides the hint arrows. Call it for a move that is about
// to be made, not to probe what is possible.
bool GamePage::ValidateMove(const Move& move) {
    if (IsMoveInAnEmptyRowOrCol(move)) {
        return false;
    }
    if (_tutorial && !_tutorial->ValidateMove(move)) {
        return false;
    }
    // IsShuffling is tested first, so the editor is used only during a shuffle.
    if (IsShuffling() && !_editor->ValidateShuffleMove(move, *Board, GameManager::NbMoves())) {
        return false;
    }
    HideHint();
    return true;
}

bool GamePage::IsMoveInAnEmptyRowOrCol(const Move& move) const {
    return BoardRules::IsMoveInAnEmptyRowOrCol(Board->Matrix, VehicleMatrix(), move);
}

// Prepares the current position for the next move: the tutorial step, the arrow of a bought hint
// and the teleport button. It needs the matrix and the move count up to date, and after the end of
// the game it does nothing.
void GamePage::StartMove() {
    if (GameManager::GameEnded) {
        return;
    }
    if (_tutorial) {
        _tutorial->AwaitNextStep(GameManager::NbMoves() > 0);
    }
    CheckIfHintHasBeenBoughtForCurrentMove();
    if (IsAPassengerOnATeleport()) {
        AllowTeleport();
    } else {
        DisallowTeleport();
    }
}

bool GamePage::IsAPassengerOnATeleport() const {
    return BoardRules::IsAPassengerOnATeleport(Board->Matrix, VehicleMatrix());
}

void GamePage::PlaceTeleportButton() {
    // Its given place, unless a tall board's frame reaches down to it: then it sits, smaller if
    // need be, in the middle between the frame and the score box.
    float scale = TELEPORT_BUTTON_SCALE;
    float y = TELEPORT_BUTTON_Y;
    const float height = _teleportButton->GetHeight();
    // The height divides the free space below, so a button without height keeps its default scale.
    if (BoardView && height > 0) {
        const BoardGeometry& geometry = BoardView->Geometry();
        const float frameBottom =
            BoardView->GetY() + geometry.FrameCentre.y - geometry.FrameSize.y / 2;
        // Compares the frame's lower edge, less the margin, with the top edge of the scaled
        // button.
        if (frameBottom - TELEPORT_BUTTON_MARGIN < y + height * scale / 2) {
            const float scoreBoxTop = BOTTOM_BAR_Y + engine::Sprite("score_box").GetHeight() / 2;
            // Say the frame ends at -300, the score box tops out at -500 and the margin is 10. The
            // button is centred at -400 with 200 - 20 = 180 of room, so one 240 high gets a scale
            // of at most 0.75.
            y = (frameBottom + scoreBoxTop) / 2;
            scale =
                std::min(scale, (frameBottom - scoreBoxTop - 2 * TELEPORT_BUTTON_MARGIN) / height);
        }
    }
    // The scale must be set before the position, because TeleportButtonHiddenX reads it.
    _teleportButton->SetScale(scale);
    _teleportButton->SetPosition(TeleportButtonHiddenX(), y);
}

float GamePage::TeleportButtonHiddenX() const {
    const float screenWidth = VisibleSize().x;
    const float buttonWidth =
        _teleportButton ? _teleportButton->GetWidth() * _teleportButton->GetScale() : 0;
    // X is measured from the middle of the screen. On a screen 1000 wide, a button 200 wide waits
    // at 500 + 100 + 1 = 601, its left edge one unit outside.
    return screenWidth / 2 + buttonWidth / 2 + 1;
}

void GamePage::AllowTeleport() {
    if (!_teleportButton) {
        return;
    }
    _teleportButton->SetAlpha(0);
    // Stops a slide-out that may still run, which would otherwise pull the button away from the
    // two tweens started here.
    _teleportButton->StopAllTweens();
    _teleportButton->RunTween(
        Tween::To(TweenProperty::X, 0, TELEPORT_BUTTON_SLIDE_IN, engine::Easing::ExpoOut));
    _teleportButton->RunTween(
        Tween::To(TweenProperty::Alpha, 1, TELEPORT_BUTTON_SLIDE_IN, engine::Easing::ExpoOut));
    _teleportButton->IsEnabled = true;
}

void GamePage::DisallowTeleport() {
    // A button already dismissed is left alone, so positions without a passenger on a teleport
    // don't restart the slide-out each time.
    if (!_teleportButton || !_teleportButton->IsEnabled) {
        return;
    }
    // Disabled before the tweens start, so a press during the slide-out is refused.
    _teleportButton->IsEnabled = false;
    _teleportButton->StopAllTweens();
    _teleportButton->RunTween(Tween::To(TweenProperty::X, TeleportButtonHiddenX(),
                                        TELEPORT_BUTTON_SLIDE_OUT, engine::Easing::ExpoIn));
    _teleportButton->RunTween(
        Tween::To(TweenProperty::Alpha, 0, TELEPORT_BUTTON_SLIDE_OUT, engine::Easing::ExpoIn));
}

// A null button means the hint replay makes the move. It skips the checks on the button and on the
// active game, but an open popup or an ended game still stops it.
void GamePage::TeleportButtonReleased(engine::Button* button) {
    if (Popups().IsOpen() || GameManager::GameEnded) {
        return;
    }
    // A press of a button that has slid away, or while the game waits, does nothing.
    if (button != nullptr && (!_isGameActive || !_teleportButton || !_teleportButton->IsEnabled)) {
        return;
    }
    const std::vector<BoardRules::Cell> cells = BoardRules::TeleportCells(VehicleMatrix());
    // A teleport swaps exactly two cells, so any other number leaves nothing to do.
    if (cells.size() != 2) {
        DebugHelper::LogWarning("TeleportButtonReleased but no teleport");
        return;
    }
    const Move move(MoveTypeEnum::Teleport);
    // Unlike a refused slide, a refused teleport gives no error sound.
    if (!ValidateMove(move)) {
        return;
    }
    const auto [row0, col0] = cells[0];
    const auto [row1, col1] = cells[1];
    PassengerMatrixView->Teleport(row0, col0, row1, col1);
    Board->Matrix.Teleport(row0, col0, row1, col1);
    RecordMove(move);
    if (_scoreBox) {
        _scoreBox->SetNbMoves(GameManager::NbMoves());
    }
    if (CheckForLevelResolution()) {
        DoMoveSoundEffect(move, !GameManager::IsATutorialLevel);
        // The result is on its way, so no next move is prepared.
        return;
    }
    UpdateScoreBox();
    StartMove();
}

bool GamePage::HasPassengerFallenIntoBlackhole() const {
    return BoardRules::HasPassengerFallenIntoBlackhole(Board->Matrix, VehicleMatrix());
}

bool GamePage::CheckForCouplesMatches() const {
    return BoardRules::CheckForCouplesMatches(Board->Matrix, VehicleMatrix());
}

// Swings to one side in 0.1 s, then back and forth, then returns to upright. The second tween is
// delayed by that same 0.1 s so it starts from the tilted position. The callback holds a plain
// reference, so the node must still exist when its tween completes.
void GamePage::ShakeNode(engine::Node& node, float degrees) {
    node.RunTween(Tween::To(TweenProperty::Rotation, -degrees, 0.1f));
    node.RunTween(
        Tween::To(TweenProperty::Rotation, degrees, 0.2f, engine::Easing::SineInOut)
            .Delay(0.1f)
            .Repeat(4, engine::LoopMode::Yoyo)
            .OnComplete([&node] { node.RunTween(Tween::To(TweenProperty::Rotation, 0, 0.1f)); }));
}

// Judges the position after a recorded move. True means the game has ended and the result, or the
// tutorial card before it, is taken care of; false means play goes on.
bool GamePage::CheckForLevelResolution() {
    // The shuffle starts solved and may pass through solved positions.
    if (IsShuffling()) {
        return false;
    }
    const int nbMoves = GameManager::NbMoves();
    const MoveVerdict verdict = MoveVerdict::Judge(
        Board->Matrix, VehicleMatrix(), nbMoves,
        {GameManager::NbMovesForResolved, GameManager::NbMovesForWarningBeforeDie,
         GameManager::NbMovesForHintSuggestion},
        _mode == GamePageModeEnum::Game);
    switch (verdict.Result) {
        case MoveVerdict::Outcome::FellIntoBlackhole:
            // Input is blocked at once, while the result waits a second so that the fall can be
            // seen.
            SetIsGameActive(false);
            PassengerMatrixView->MakePassengerFallIntoBlackholes(VehicleMatrix());
            Wait(FALL_RESULT_DELAY, [this] { DisplayLevelResult(true); });
            // The counter must rise before the achievement check that follows.
            UserDataManager::IncrementNbBlackholeFalls();
            AchievementsManager::CheckForBlackholeFallsAchievements();
            return true;
        case MoveVerdict::Outcome::GoesOn:
            // ShowsTarget is asked before the grade icon is used.
            if (verdict.ShakeGradeIcon && _scoreBox && _scoreBox->ShowsTarget()) {
                ShakeNode(*_scoreBox->GradeIcon(), 15);
            }
            if (verdict.ShakeHintButton && _hintButton) {
                ShakeNode(*_hintButton, 5);
            }
            return false;
        case MoveVerdict::Outcome::WonWithoutLimit:
            // Without a move limit the result comes at once, with neither the departure nor the
            // shared ending below.
            AudioManager::SetMusicPitch(1);
            GameManager::HandleEditorGameTestEnd(true);
            DisplayLevelResult(false);
            return true;
        case MoveVerdict::Outcome::Won:
        // A win and a reached limit share the steps after the switch and part again further down.
        case MoveVerdict::Outcome::ReachedMoveLimit:
            break;
    }
    AudioManager::SetMusicPitch(1);
    // True means the end has already been dealt with there, so nothing more is shown from here.
    if (GameManager::HandleGameEnd(verdict.AllCouplesMatch)) {
        return true;
    }
    // A tutorial step still left closes the level on its card; its touch brings the result.
    if (_tutorial && _tutorial->DisplayEpilogue()) {
        return true;
    }
    if (verdict.Result == MoveVerdict::Outcome::Won) {
        // Both waits start now: the ships leave at 0.2 s and the result follows at 1.5 s.
        Wait(WIN_ANIMATION_DELAY, [this] { DoWinAnimation(); });
        Wait(WIN_RESULT_DELAY, [this] { DisplayLevelResult(false); });
        return true;
    }
    // Reached only when the move limit ran out without a win.
    DisplayLevelResult(false);
    AchievementsManager::CompleteAchievement(AchievementEnum::Dead);
    return true;
}

// Plan chooses the sounds, the delay and the pitch; this method only plays them. The random source
// is passed in as a function, so Plan can draw a value when it needs one.
void GamePage::DoMoveSoundEffect(const Move& move, bool isEndingGame) {
    const MoveSoundEffect effect = MoveSoundEffect::Plan(
        move, Board->Matrix, VehicleMatrix(), isEndingGame, GameManager::NbMoves(),
        GameManager::NbMovesForResolved, [] { return engine::Random::Value(); });
    AudioManager::PlaySoundEffect(effect.HopSound);
    if (!effect.RemarkSound.empty()) {
        // The remark is copied into the callback, because effect is gone when the timer fires.
        Wait(effect.Delay,
             [remark = effect.RemarkSound] { AudioManager::PlaySoundEffect(remark); });
    }
    // Without a value the music keeps its current pitch.
    if (effect.MusicPitch) {
        AudioManager::SetMusicPitch(*effect.MusicPitch);
    }
}

std::shared_ptr<engine::Node> GamePage::BuildHighlight(
    const std::vector<std::pair<int, int>>& chainA,
    const std::vector<std::pair<int, int>>& chainB) {
    auto holder = std::make_shared<engine::Node>();
    for (const auto* chain : {&chainA, &chainB}) {
        // One chain per direction away from the finger, played forward then backward for ever:
        // each square lights up after the one before it, with a growing pause, then they fade
        // back in the reverse order.
        auto chainNode = std::make_shared<engine::Node>();
        holder->AddChild(chainNode);
        std::vector<engine::Sprite*> sprites;
        for (const auto& [squareRow, squareCol] : *chain) {
            auto sprite = std::make_shared<engine::Sprite>(engine::AtlasManager::PLAIN_WHITE);
            sprite->SetSize(BoardView->ColSize, BoardView->RowSize);
            sprite->SetPosition(BoardView->Geometry().CellCentre(squareRow, squareCol));
            sprite->SetAlpha(HIGHLIGHT_ALPHA);
            sprites.push_back(sprite.get());
            chainNode->AddChild(sprite);
        }
        // An empty start to which both loops append their steps.
        Tween chainTween = Tween::Wait(0);
        // The pause before a square is 0.1 s times its place. Three squares take 0.2, 0.3 and 0.4
        // s, so 0.9 s to light up, and the way back takes as long: one round lasts 1.8 s.
        for (size_t place = 0; place < sprites.size(); ++place) {
            engine::Sprite* sprite = sprites[place];
            chainTween.ThenWait(HIGHLIGHT_DELAY_PER_SQUARE * static_cast<float>(place))
                .ThenCall([sprite] {
                    sprite->RunTween(
                        Tween::To(TweenProperty::Alpha, HIGHLIGHT_PEAK_ALPHA, HIGHLIGHT_STEP));
                })
                .ThenWait(HIGHLIGHT_STEP);
        }
        // The index is unsigned, so it is tested and then lowered in one step: with 3 squares the
        // body sees 2, 1, 0 and stops without wrapping round.
        for (size_t place = sprites.size(); place-- > 0;) {
            engine::Sprite* sprite = sprites[place];
            chainTween
                .ThenCall([sprite] {
                    sprite->RunTween(
                        Tween::To(TweenProperty::Alpha, HIGHLIGHT_ALPHA, HIGHLIGHT_STEP));
                })
                .ThenWait(HIGHLIGHT_STEP)
                .ThenWait(HIGHLIGHT_DELAY_PER_SQUARE * static_cast<float>(place));
        }
        // The sprites are children of the node that runs the chain: they live as long as it runs.
        chainNode->RunTween(std::move(chainTween.Repeat(Tween::Forever)));
    }
    return holder;
}

// Both chains begin at the touched square: column 2 of 5 gives 2, 3, 4 to one side and 2, 1, 0 to
// the other. That square therefore carries two sprites and looks brighter than its neighbours.
void GamePage::HighlightRow(int row, int col) {
    std::vector<std::pair<int, int>> right;
    std::vector<std::pair<int, int>> left;
    for (int c = col; c < BoardView->NbCols; ++c) {
        right.emplace_back(row, c);
    }
    for (int c = col; c >= 0; --c) {
        left.emplace_back(row, c);
    }
    _highlightRowContainer->AddChild(BuildHighlight(right, left));
    _isHighlightingRow = true;
}

// The same pattern along a column: row 1 of 4 gives 1, 2, 3 and 1, 0.
void GamePage::HighlightCol(int col, int row) {
    std::vector<std::pair<int, int>> up;
    std::vector<std::pair<int, int>> down;
    for (int r = row; r < BoardView->NbRows; ++r) {
        up.emplace_back(r, col);
    }
    for (int r = row; r >= 0; --r) {
        down.emplace_back(r, col);
    }
    _highlightColContainer->AddChild(BuildHighlight(up, down));
    _isHighlightingCol = true;
}

// The flag makes a second call harmless, which ResetSliding relies on when the gesture has already
// removed one of the two highlights.
void GamePage::RemoveHighlightRow() {
    if (_isHighlightingRow) {
        _highlightRowContainer->RemoveAllChildren();
        _isHighlightingRow = false;
    }
}

void GamePage::RemoveHighlightCol() {
    if (_isHighlightingCol) {
        _highlightColContainer->RemoveAllChildren();
        _isHighlightingCol = false;
    }
}
