/*
 * Sets up the page on which a level is played, edited or previewed. The constructor settles the
 * level and its type and sizes the board from the goal matrix; Create then branches on the mode,
 * and each branch calls GameManager::InitGame before BuildViews. BuildViews empties the page and
 * lays down the background, then ShowBoard takes over the board's views and adds the buttons that
 * suit the mode. In play StartPlaying comes last, because it needs the views and buttons to exist.
 * The score box reads its counts from GameManager, while _isGameActive and the fading of the
 * buttons change together.
 */
#include "play/GamePage.h"

#include "content/AssetsManager.h"
#include "content/AudioManager.h"
#include "engine/AtlasManager.h"
#include "model/ModelError.h"
#include "model/WorldFacts.h"
#include "play/GameManager.h"
#include "play/ScoreBoxState.h"
#include "ui/UIColors.h"
#include "ui/UIMessageBox.h"
#include "userdata/UserDataManager.h"

namespace {

using engine::Tween;
using engine::TweenProperty;

constexpr float BUTTON_FADE_DURATION = 0.3f;
constexpr const char* MESSAGE_TEXT_COLOR = "#000000";

// The editor starts from a new level of the player's.
std::shared_ptr<::Level> LevelOfMode(std::shared_ptr<::Level> level, GamePageModeEnum mode) {
    // A level that was passed in is kept in every mode. Play or preview without one gets null
    // back, which the constructor turns into an exception.
    if (level || mode != GamePageModeEnum::Editor) {
        return level;
    }
    return UserDataManager::Player ? std::make_shared<::ChallengeLevel>(*UserDataManager::Player)
                                   : std::make_shared<::ChallengeLevel>();
}

}  // namespace

// Level is declared before Board in the class, so it is already set when the board's size is read
// from it. The null tests in that initialiser matter because it runs before the body can throw: a
// missing level gives a 0 by 0 board first, then the exception. A goal matrix of 8 rows and 6
// columns gives Board(8, 6).
GamePage::GamePage(std::shared_ptr<::Level> level, GamePageModeEnum mode,
                   NetworkManager* networkManager, int tutorialID, int restartCount)
    : Level(LevelOfMode(std::move(level), mode)),
      Board(std::make_unique<::Board>(Level ? Level->GoalMatrix.NbRows : 0,
                                      Level ? Level->GoalMatrix.NbCols : 0)),
      _mode(mode),
      _networkManager(networkManager),
      _requests(networkManager) {
    if (!Level) {
        throw ModelError("this.Level is null");
    }
    if (dynamic_cast<CampaignLevel*>(Level.get()) != nullptr) {
        LevelType = LevelTypeEnum::Campaign;
    } else if (dynamic_cast<::ChallengeLevel*>(Level.get()) != nullptr) {
        LevelType = LevelTypeEnum::Challenge;
    } else {
        throw ModelError("unkown level type");
    }
    // With 0 or less the level keeps the TutorialID it came with, and a challenge level ignores
    // the argument. The level is shared, so the new ID stays on the caller's object too.
    if (tutorialID > 0) {
        if (auto* campaignLevel = dynamic_cast<CampaignLevel*>(Level.get())) {
            campaignLevel->TutorialID = tutorialID;
        }
    }
    // A count of 1 or more leaves the stored number as it is; it is not set from the argument.
    if (restartCount <= 0) {
        UserDataManager::StateCurrentLevelNbRestarts = 0;
    }
    if (mode == GamePageModeEnum::Game)
        PreloadTutorialAtlas();
}

GamePage::~GamePage() {
    // InitGame was handed this page by reference, so GameManager is told before the members go.
    GameManager::ForgetGamePage(*this);
    // Never shown (another page was asked for during the fade): its tutorial's pictures go.
    if (!_preloadedTutorialAtlas.empty() && !_tutorial)
        engine::AtlasManager::DropPreload(_preloadedTutorialAtlas);
}

World* GamePage::GetCurrentWorld() {
    return AssetsManager::CurrentWorld.get();
}

void GamePage::Create() {
    SetTouchEnabled(true);
    _update = ScheduleUpdate([this](float) { HandleUpdate(); });
    switch (_mode) {
        case GamePageModeEnum::Preview:
            _preview = std::make_unique<PreviewMode>(Parts(), Level);
            GameManager::InitGame(*this);
            BuildViews();
            // Must follow the page's own BuildViews, which starts by removing all children and
            // would take the preview's views away. The score box is built here as well, because
            // ShowBoard adds one by itself only in play.
            _preview->BuildViews(VisibleSize());
            BuildScoreBoxView();
            UpdateScoreBox();
            break;
        case GamePageModeEnum::Editor:
            // Has to exist before BuildViews, which asks _editor whether the page should draw the
            // board.
            _editor = std::make_unique<EditorMode>(Parts(), *this, Level, _networkManager);
            GameManager::InitGame(*this);
            BuildViews();
            _editor->Start();
            break;
        case GamePageModeEnum::Game:
            GameManager::InitGame(*this);
            BuildViews();
            StartPlaying();
            break;
    }
}

void GamePage::Destroy() {
    // Requests are dropped first, before the popups, views and modes that an answer could touch
    // are taken apart.
    _requests.DropAll();
    Popups().CloseAll();
    RemoveAllChildren();
    _editor.reset();
    _preview.reset();
    _subscriptions.clear();
    _update.Cancel();
    SetTouchEnabled(false);
}

void GamePage::BuildViews() {
    Popups().CloseAll();
    RemoveAllChildren();
    const std::string& background = AssetsManager::CurrentTheme().BackgroundElementName();
    // The board keeps its place: a screen wider than the picture shows it dimmed at its sides.
    _backdrop = std::make_shared<PictureBackdrop>(background);
    _backdrop->Cover(VisibleSize(), 1);
    // Added before the sprite of the same picture and before the board, so both lie over it.
    AddChild(_backdrop);
    AddChild(std::make_shared<engine::Sprite>(background));
    // The editor draws its board itself while it is sized and painted.
    if (_editor && !_editor->IsShuffling() && !_editor->IsTesting()) {
        // Leaving here also skips the highlight containers and the buttons, since ShowBoard makes
        // those.
        return;
    }
    ShowBoard(LevelBoardViews::Build(*Board, *Level, *this));
}

// Stores views that are already built and adds none of them itself: BuildViews passes the page to
// LevelBoardViews::Build for that. What is added here is the two empty highlight containers and
// the buttons around the board.
void GamePage::ShowBoard(LevelBoardViews views) {
    BoardView = std::move(views.BoardView);
    AccessoryMatrixView = std::move(views.AccessoryMatrixView);
    PassengerMatrixView = std::move(views.PassengerMatrixView);
    VehicleMatrixView = std::move(views.VehicleMatrixView);
    _highlightRowContainer = std::make_shared<engine::Node>();
    _highlightRowContainer->SetY(BOARD_Y);
    AddChild(_highlightRowContainer);
    _highlightColContainer = std::make_shared<engine::Node>();
    _highlightColContainer->SetY(BOARD_Y);
    AddChild(_highlightColContainer);

    if (_mode == GamePageModeEnum::Game) {
        _pauseButton = std::make_shared<UIRoundButton>("icon_pause", "Poc");
        _pauseButton->SetPosition(-282, BOTTOM_BAR_Y);
        _subscriptions.push_back(_pauseButton->Button->ReleaseEvent.Subscribe(
            [this](engine::Button&) { HandlePauseButton(); }));
        AddChild(_pauseButton);
        BuildScoreBoxView();
        _hintButton = std::make_shared<::HintButton>();
        _hintButton->SetPosition(282, BOTTOM_BAR_Y);
        _subscriptions.push_back(_hintButton->Button->ReleaseEvent.Subscribe(
            [this](engine::Button& button) { HandleHintButtonSignalRelease(button); }));
        AddChild(_hintButton);
    }
    if (_editor && _editor->IsTesting()) {
        BuildTestBar();
        _editor->AddTestButtons();
    }
    if (AssetsManager::IsEditorToolAvailableInCurrentWorld(EditorToolTypeEnum::Teleport)) {
        _teleportButton = std::make_shared<UIRoundButton>("icon_teleport", "Poc");
        PlaceTeleportButton();
        // A disabled teleport button also counts as a hidden one: OnResized moves it back past the
        // right edge only while this is false.
        _teleportButton->IsEnabled = false;
        _subscriptions.push_back(_teleportButton->Button->ReleaseEvent.Subscribe(
            [this](engine::Button& button) { TeleportButtonReleased(&button); }));
        AddChild(_teleportButton);
    }
}

void GamePage::OnResized() {
    // Hidden just past the right edge, wherever that now is.
    if (_teleportButton && !_teleportButton->IsEnabled) {
        // A slide still running would go on towards the old edge and overwrite the X set next.
        _teleportButton->StopAllTweens();
        _teleportButton->SetX(TeleportButtonHiddenX());
    }
    if (_backdrop) {
        _backdrop->Cover(VisibleSize(), 1);
    }
    if (_preview) {
        _preview->OnResized(VisibleSize());
    }
}

// In the editor the box is given no target, and UpdateScoreBox then stops after the number of
// moves.
void GamePage::BuildScoreBoxView() {
    _scoreBox = std::make_shared<ScoreBoxView>(
        GameManager::NbMoves(), _mode == GamePageModeEnum::Editor
                                    ? std::nullopt
                                    : std::optional<int>(GameManager::NbMovesForStar));
    AddChild(_scoreBox);
}

void GamePage::UpdateScoreBox() {
    if (!_scoreBox) {
        return;
    }
    _scoreBox->SetNbMoves(GameManager::NbMoves());
    if (!_scoreBox->ShowsTarget()) {
        return;
    }
    const ScoreBoxState state =
        ScoreBoxState::For(LevelType, GameManager::NbMoves(),
                           {GameManager::NbMovesForBadge, GameManager::NbMovesForStar,
                            GameManager::NbMovesForResolved, Level->Solution.NbMoves()});
    // An index below 0 means that no level colour applies: -1 gives the light text colour, while 2
    // picks the third colour of the theme. The test also keeps a negative index away from the cast
    // to size_t, where it would become a huge one.
    _scoreBox->ShowTarget(state.Target,
                          state.LevelColorIndex >= 0
                              ? AssetsManager::CurrentTheme()
                                    .LevelColors()[static_cast<size_t>(state.LevelColorIndex)]
                              : UIColors::LIGHT_TEXT_COLOR,
                          state.IconElement);
}

// IsEnabled changes at once, even when no fade is needed. Fading out starts only above 0.5, so a
// button at 1 sinks to 0.5 while one at 0.25 stays there instead of brightening. Fading in first
// stops the running tweens, or an unfinished fade-out would pull the button down again.
void GamePage::FadeButton(UIRoundButton& button, bool active) {
    button.IsEnabled = active;
    if (active && button.GetAlpha() < 1) {
        button.StopAllTweens();
        button.RunTween(Tween::To(TweenProperty::Alpha, 1, BUTTON_FADE_DURATION));
    } else if (!active && button.GetAlpha() > 0.5f) {
        button.RunTween(Tween::To(TweenProperty::Alpha, 0.5f, BUTTON_FADE_DURATION));
    }
}

void GamePage::SetIsGameActive(bool active) {
    // Asking for the state already held starts no fade. SetTutorialGameActive goes round this test
    // when the buttons have to fade anyway.
    if (active == _isGameActive) {
        return;
    }
    _isGameActive = active;
    FadeButtons(active);
}

void GamePage::FadeButtons(bool active) {
    if (_pauseButton) {
        FadeButton(*_pauseButton, active);
    }
    const bool isMovesTutorial = IsTutorialLevel(1);
    // Any level but tutorial 1 may fade the hint button out, but it comes back only while hints
    // are enabled. Tutorial 1 leaves it out entirely, so the dimmed look given in StartPlaying
    // lasts.
    if (_hintButton && !isMovesTutorial && (!active || _isHintEnable)) {
        FadeButton(*_hintButton, active);
    }
}

void GamePage::SetTutorialGameActive(bool active) {
    // A lesson starts inactive: its first card shows the buttons off as every later card does.
    _isGameActive = active;
    FadeButtons(active);
}

// The ID alone is not enough: the constructor can write a TutorialID on a campaign level without
// setting IsTutorial. A challenge level gives false.
bool GamePage::IsTutorialLevel(int tutorialID) const {
    const auto* campaignLevel = dynamic_cast<const CampaignLevel*>(Level.get());
    return campaignLevel != nullptr && campaignLevel->IsTutorial &&
           campaignLevel->TutorialID == tutorialID;
}

void GamePage::OpenPopup(std::shared_ptr<BasePopup> popup,
                         std::function<void(const std::string&)> onClose, PopupKindEnum kind) {
    Popups().Open(std::move(popup), std::move(onClose), kind);
}

void GamePage::OpenMessageBox(const std::string& titleKey, const std::string& message, float height,
                              float width, float textScale, std::function<void()> onClose) {
    auto box = std::make_shared<UIMessageBox>(titleKey, message, height, width, textScale,
                                              MESSAGE_TEXT_COLOR);
    OpenPopup(
        box,
        [onClose = std::move(onClose)](const std::string&) {
            // Callers may pass nullptr for onClose, and calling an empty std::function would
            // throw.
            if (onClose) {
                onClose();
            }
        },
        PopupKindEnum::MessageBox);
}

void GamePage::HandleUpdate() {
    if (_hintButton) {
        // Rewards and the wheel credit hint points while the page is open.
        _hintButton->UpdateNbHints();
    }
    // A popup's own back key (the quit confirmation's is its "No") comes first.
    if (TakeBackKey() && !(_editor && _editor->HandleBackKey())) {
        HandlePauseButton();
    }
}

void GamePage::FillBoardFromStartMatrix() {
    Board->Matrix = ItemMatrix<Passenger>(Board->NbRows, Board->NbCols);
    for (int row = 0; row < Board->NbRows; ++row) {
        for (int col = 0; col < Board->NbCols; ++col) {
            // Each square gets a passenger of its own with the same trait, so replacing or moving
            // those on the board leaves the level's start matrix as it was for a restart. The
            // start matrix must hold an item for every square of the board.
            Board->Matrix.SetItem(
                row, col,
                std::make_shared<Passenger>(Level->StartMatrix.GetItem(row, col)->GetTrait()));
        }
    }
}

void GamePage::StartPlaying() {
    // A tutorial level plays its lesson, which lets the game go on step by step. Without steps
    // in the current language it plays as an ordinary level.
    if (GameManager::IsATutorialLevel && GameManager::TutorialSteps) {
        _tutorial = std::make_unique<TutorialLesson>(*this, GameManager::TutorialID,
                                                     *GameManager::TutorialSteps);
    }
    // On a new page the state is already false, so with a lesson this call changes nothing and the
    // lesson switches the buttons itself.
    SetIsGameActive(_tutorial == nullptr);
    AudioManager::SetMusicPitch(1);
    AudioManager::PlayMusic(AssetsManager::CurrentTheme().MusicName());
    const int worldId = AssetsManager::CurrentWorld ? AssetsManager::CurrentWorld->ID : 0;
    if (WorldFacts::HasBlackHoles(worldId)) {
        AudioManager::PreloadSoundEffect("Blackhole");
    }
    if (WorldFacts::HasTeleports(worldId)) {
        AudioManager::PreloadSoundEffect("Teleport");
    }
    FillBoardFromStartMatrix();
    _areAliensShown = false;
    // The flag keeps the player's moves out until the aliens have grown in. The views must have
    // been built by now, since the delay comes from the passenger view.
    Wait(PassengerMatrixView->AppearingDuration(), [this] { _areAliensShown = true; });
    if (IsTutorialLevel(1)) {
        // The first tutorial is played without hints. FadeButtons leaves its hint button alone, so
        // the 0.25 set here is not changed by later fades.
        _isHintEnable = false;
        if (_hintButton) {
            _hintButton->IsEnabled = false;
            _hintButton->SetAlpha(0.25f);
        }
    } else {
        _replayHints = true;
        _isHintEnable = true;
    }
    UpdateScoreBox();
    StartMove();
}
