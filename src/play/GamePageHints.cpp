// Hints: buying the next move of the solution, replaying the bought moves, and their arrows.
#include "content/AudioManager.h"
#include "engine/AtlasManager.h"
#include "model/DebugHelper.h"
#include "play/GameManager.h"
#include "play/GamePage.h"
#include "play/HintArrows.h"
#include "userdata/AchievementsManager.h"
#include "userdata/UserDataManager.h"

namespace {

using engine::Tween;
using engine::TweenProperty;

// Used for the fade out and the fade in. The start delay begins together with the fade in, so
// after earlier moves the replay starts 0.2 + 0.5 = 0.7 s after the hint.
constexpr float REPLAY_FADE_DURATION = 0.2f;
constexpr float REPLAY_START_DELAY = 0.5f;
// With the pause below, each replayed move takes 1.0 + 0.5 = 1.5 s, so three bought moves take
// about 4.5 s.
constexpr float HINT_MOVE_DELAY = 1.0f;
constexpr float NEXT_HINT_MOVE_DELAY = 0.5f;
constexpr float TUTORIAL_HINT_DELAY = 1.5f;
constexpr float TUTORIAL_HINT_REPLAY_DELAY = 0.5f;

}  // namespace

void GamePage::HandleHintButtonSignalRelease(engine::Button&) {
    if (!Popups().IsOpen() && _isGameActive) {
        UseHint();
    }
}

// A hint buys one more move of the solution, then the board goes back to its start and all bought
// moves are played. With 2 of 5 moves bought, the third is paid for and moves 0 to 2 are replayed.
// Once the whole solution is bought, the replay costs nothing.
void GamePage::UseHint() {
    // After the winning move the board is about to leave: a hint would spend a point and reset
    // the board under the departing ships.
    if (!_isHintEnable || GameManager::GameEnded) {
        return;
    }
    int bought = UserDataManager::NbHintBoughtForLevel(*Level, LevelType);
    const int nbSolutionMoves = Level->Solution.NbMoves();
    // The hints tutorial played again: the hint bought before is shown for free.
    if (_tutorial && IsTutorialLevel(2) && bought > 0) {
        _isHintEnable = false;
        ShowTutorialHint(TUTORIAL_HINT_REPLAY_DELAY);
        return;
    }
    const bool isLessonHint = _tutorial && _tutorial->Script().ExpectsHint();
    if (bought < nbSolutionMoves) {
        // The lesson waits for this hint and takes no other move: without points it is free,
        // or the player would be stuck.
        if (UserDataManager::HintPoints <= 0 && !isLessonHint) {
            return;
        }
        UserDataManager::UseHint(*Level, LevelType);
        // Hints used in tutorial levels don't trigger the achievement check.
        if (!GameManager::IsATutorialLevel) {
            AchievementsManager::CheckForHintsAchievements();
        }
        if (_hintButton) {
            _hintButton->UpdateNbHints();
        }
        ++bought;
    }
    // Must be read before the moves are cleared; afterwards it would be true every time and the
    // replay would skip its fade.
    const bool hasNoMoveYet = GameManager::NbMoves() == 0;
    GameManager::Moves.clear();
    // The stored count may exceed the solution's length, and the minimum keeps the end iterator
    // inside the list: 6 bought for 5 moves copies 5.
    std::vector<Move> moves(Level->Solution.Moves.begin(),
                            Level->Solution.Moves.begin() + std::min(bought, nbSolutionMoves));
    // The lesson shows the arrow and leaves the move to the player, so nothing is replayed here.
    if (isLessonHint) {
        ShowTutorialHint(TUTORIAL_HINT_DELAY);
        if (IsTutorialLevel(2)) {
            _isHintEnable = false;
            _highlightRowContainer->SetAlpha(0.25f);
        }
        return;
    }
    AutoPlayHintMoves(std::move(moves), hasNoMoveYet);
}

void GamePage::ShowTutorialHint(float delayBeforeExplanation) {
    // Without a move from the tutorial there is neither arrow nor sound.
    if (std::optional<Move> move = _tutorial->UseHint(delayBeforeExplanation)) {
        DisplayHint(*move);
        AudioManager::PlaySoundEffect("Hint");
    }
}

// The game is made inactive so that gestures and the hint button are refused during the replay.
// The replayed moves still pass, because HandleSlide and TeleportButtonReleased(nullptr) don't ask
// whether the game is active.
void GamePage::AutoPlayHintMoves(std::vector<Move> moves, bool isFirstMove) {
    SetIsGameActive(false);
    AudioManager::SetMusicPitch(1);
    FillBoardFromStartMatrix();
    // With no move made the board already stands at its start, so there is nothing to hide behind
    // a fade.
    if (isFirstMove) {
        AutoPlayHintMoveList(std::move(moves));
    } else {
        engine::Node& aliens = *PassengerMatrixView;
        aliens.StopAllTweens();
        aliens.RunTween(Tween::To(TweenProperty::Alpha, 0, REPLAY_FADE_DURATION)
                            .OnComplete([this, moves = std::move(moves)]() mutable {
                                // The aliens are put back while fully transparent, so the jump to
                                // the start position is not seen.
                                PassengerMatrixView->UpdateView(false, 0.7f);
                                PassengerMatrixView->RunTween(
                                    Tween::To(TweenProperty::Alpha, 1, REPLAY_FADE_DURATION));
                                Wait(REPLAY_START_DELAY,
                                     [this, moves = std::move(moves)]() mutable {
                                         AutoPlayHintMoveList(std::move(moves));
                                     });
                            }));
    }
    // These two calls run right away, not after the fade. StartMove may ask for the first arrow
    // too; DisplayHint ignores whichever request comes second while arrows are up.
    UpdateScoreBox();
    StartMove();
}

// Plays one move, then calls itself through a timer with the rest, until the list is empty.
void GamePage::AutoPlayHintMoveList(std::vector<Move> moves) {
    if (moves.empty()) {
        EndDisplayHint();
        return;
    }
    // A copy, because the list moves on into the timer's callback and loses its first entry there.
    const Move move = moves.front();
    DisplayHint(move);
    AudioManager::PlaySoundEffect("Hint");
    Wait(HINT_MOVE_DELAY, [this, move, moves = std::move(moves)]() mutable {
        // Replayed moves take the player's own path, so they are validated, recorded and checked
        // for the end of the game, and the arrow is hidden on the way.
        switch (move.Type) {
            case MoveTypeEnum::Teleport:
                TeleportButtonReleased(nullptr);
                break;
            case MoveTypeEnum::Slide:
                HandleSlide(move.Direction, move.RowOrColIndex);
                break;
            default:
                DebugHelper::LogWarning("AutoPlayHintMoveList : Unkown move type");
                break;
        }
        // Also drops a move of unknown type, so the replay goes on with the next one.
        moves.erase(moves.begin());
        Wait(NEXT_HINT_MOVE_DELAY, [this, moves = std::move(moves)]() mutable {
            AutoPlayHintMoveList(std::move(moves));
        });
    });
}

// Gives the board back when part of the solution is left: after 3 of 5 moves the player goes on.
// After the full solution the game stays inactive, since the last move has ended it.
void GamePage::EndDisplayHint() {
    if (GameManager::NbMoves() < Level->Solution.NbMoves()) {
        SetIsGameActive(true);
    }
}

void GamePage::CheckIfHintHasBeenBoughtForCurrentMove() {
    if (!_replayHints) {
        return;
    }
    // The count of moves made is also the index of the next one. After 2 moves, k is 2, so at
    // least 3 hints must have been bought and the solution must have a move at index 2.
    const int k = GameManager::NbMoves();
    if (UserDataManager::NbHintBoughtForLevel(*Level, LevelType) < k + 1 ||
        k >= Level->Solution.NbMoves()) {
        return;
    }
    // The hints tutorial shows its first arrow itself, through ShowTutorialHint.
    if (IsTutorialLevel(2) && k == 0) {
        return;
    }
    DisplayHint(Level->Solution.Moves[static_cast<size_t>(k)]);
}

void GamePage::DisplayHint(const Move& move) {
    if (_isDisplayingHint) {
        return;
    }
    _isDisplayingHint = true;
    // HideHint drops the container, so it is built again for the next hint. It is then the newest
    // child of the page, and the tutorial has to bring its own views back in front.
    if (!_hintContainer) {
        _hintContainer = std::make_shared<engine::Node>();
        AddChild(_hintContainer);
        if (_tutorial) {
            _tutorial->BringViewsToFront();
        }
    }
    const float width = BoardView->ColSize * HintArrow::SIZE_RATIO;
    const float height = BoardView->RowSize * HintArrow::SIZE_RATIO;
    for (const HintArrow& arrow :
         HintArrow::For(move, BoardView->Geometry(), BoardView->GetPosition(),
                        _teleportButton ? _teleportButton->GetY() : TELEPORT_BUTTON_Y)) {
        auto sprite = std::make_shared<engine::Sprite>("arrow_down_light");
        sprite->SetBlendMode(engine::BlendMode::Additive);
        sprite->SetSize(width, height);
        sprite->SetColor({arrow.Grey, arrow.Grey, arrow.Grey, 1});
        sprite->SetRotation(arrow.Rotation);
        sprite->SetPosition(arrow.Start);
        sprite->SetAlpha(0);
        // The arrow returns to its start while transparent, so each loop appears to begin afresh.
        sprite->RunTween(Tween::To(TweenProperty::Alpha, HintArrow::MAX_ALPHA, arrow.FadeInDuration)
                             .ThenPosition(arrow.Start + arrow.Travel, arrow.TravelDuration)
                             .Then(TweenProperty::Alpha, 0, arrow.FadeOutDuration)
                             .ThenPosition(arrow.Start, arrow.ReturnDuration)
                             .Repeat(Tween::Forever));
        _hintContainer->AddChild(sprite);
    }
}

// May be called with no arrow on screen, as ValidateMove does for each accepted move. Clearing the
// flag lets DisplayHint draw again.
void GamePage::HideHint() {
    _isDisplayingHint = false;
    if (_hintContainer) {
        _hintContainer->RemoveAllChildren();
        _hintContainer->RemoveFromParent();
        _hintContainer.reset();
    }
}
