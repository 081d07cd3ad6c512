#include "play/GamePage.h"

#include <algorithm>

#include "content/AssetsManager.h"
#include "content/AudioManager.h"
#include "content/LocalisationHelper.h"
#include "engine/AtlasManager.h"
#include "engine/Stage.h"
#include "model/Config.h"
#include "model/DebugHelper.h"
#include "model/ModelError.h"
#include "model/WorldFacts.h"
#include "network/NetworkManager.h"
#include "play/GameManager.h"
#include "play/ScoreBoxState.h"
#include "popups/LevelObjectiveSummaryView.h"
#include "popups/LevelResultSummaryView.h"
#include "ui/MessageBoxPanel.h"
#include "ui/UIColors.h"
#include "ui/UIMessageBox.h"
#include "ui/UITwoButtonsMessageBox.h"
#include "userdata/AchievementsManager.h"
#include "userdata/UserDataManager.h"
#include "views/GamePageLayout.h"

namespace {

using engine::Tween;
using engine::TweenProperty;

constexpr float BUTTON_FADE_DURATION = 0.3f;
constexpr float ICON_SWAP_DURATION = 0.2f;
const engine::Color TARGET_LABEL_COLOR{0.79607844f, 0.18431373f, 0.09019608f, 1};
// The dark teal of the box's slash.
const engine::Color MOVE_COUNTER_COLOR{0.11f, 0.33f, 0.40f, 1};
constexpr const char* MESSAGE_TEXT_COLOR = "#000000";

// The editor starts from a new level of the player's.
std::shared_ptr<::Level> LevelOfMode(std::shared_ptr<::Level> level, GamePageModeEnum mode) {
    if (level || mode != GamePageModeEnum::Editor) {
        return level;
    }
    return UserDataManager::Player ? std::make_shared<::ChallengeLevel>(*UserDataManager::Player)
                                   : std::make_shared<::ChallengeLevel>();
}

}  // namespace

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
    if (tutorialID > 0) {
        if (auto* campaignLevel = dynamic_cast<CampaignLevel*>(Level.get())) {
            campaignLevel->TutorialID = tutorialID;
        }
    }
    if (restartCount <= 0) {
        UserDataManager::StateCurrentLevelNbRestarts = 0;
    }
    if (mode == GamePageModeEnum::Game)
        PreloadTutorialAtlas();
    if (mode == GamePageModeEnum::Editor)
        _editor = std::make_unique<EditorMode>(*this, networkManager);
    if (mode == GamePageModeEnum::Preview)
        _preview = std::make_unique<PreviewMode>(*this);
}

GamePage::~GamePage() {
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
            GameManager::InitGame(*this);
            BuildViews();
            _preview->BuildViews();
            break;
        case GamePageModeEnum::Editor:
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
    const Theme& theme = AssetsManager::CurrentTheme();
    AddChild(std::make_shared<engine::Sprite>(theme.BackgroundElementName()));
    if (_editor && !_editor->ShowsBoard()) {
        return;
    }

    BoardView = std::make_shared<::BoardView>(*Board, false);
    BoardView->SetY(BOARD_Y);
    AddChild(BoardView);
    AccessoryMatrixView = std::make_shared<::VehicleMatrixView>(BoardView, VehicleMatrix(), true);
    AddChild(AccessoryMatrixView);
    PassengerMatrixView = std::make_shared<::PassengerMatrixView>(BoardView, PassengerMatrix());
    AddChild(PassengerMatrixView);
    VehicleMatrixView = std::make_shared<::VehicleMatrixView>(BoardView, VehicleMatrix(), false);
    AddChild(VehicleMatrixView);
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
        _teleportButton->IsEnabled = false;
        _subscriptions.push_back(_teleportButton->Button->ReleaseEvent.Subscribe(
            [this](engine::Button& button) { TeleportButtonReleased(&button); }));
        AddChild(_teleportButton);
    }
}

void GamePage::PlaceTeleportButton() {
    // Its given place, unless a tall board's frame reaches down to it: then it sits, smaller if
    // need be, in the middle between the frame and the score box.
    float scale = TELEPORT_BUTTON_SCALE;
    float y = TELEPORT_BUTTON_Y;
    const float height = _teleportButton->GetHeight();
    if (BoardView && height > 0) {
        const BoardGeometry& geometry = BoardView->Geometry();
        const float frameBottom =
            BoardView->GetY() + geometry.FrameCentre.y - geometry.FrameSize.y / 2;
        if (frameBottom - TELEPORT_BUTTON_MARGIN < y + height * scale / 2) {
            const float scoreBoxTop = BOTTOM_BAR_Y + engine::Sprite("score_box").GetHeight() / 2;
            y = (frameBottom + scoreBoxTop) / 2;
            scale =
                std::min(scale, (frameBottom - scoreBoxTop - 2 * TELEPORT_BUTTON_MARGIN) / height);
        }
    }
    _teleportButton->SetScale(scale);
    _teleportButton->SetPosition(TeleportButtonHiddenX(), y);
}

void GamePage::OnResized() {
    // Hidden just past the right edge, wherever that now is.
    if (_teleportButton && !_teleportButton->IsEnabled) {
        _teleportButton->StopAllTweens();
        _teleportButton->SetX(TeleportButtonHiddenX());
    }
}

float GamePage::TeleportButtonHiddenX() const {
    const float screenWidth = VisibleSize().x;
    const float buttonWidth =
        _teleportButton ? _teleportButton->GetWidth() * _teleportButton->GetScale() : 0;
    return screenWidth / 2 + buttonWidth / 2 + 1;
}

void GamePage::BuildScoreBoxView() {
    _nbMovesToRewardLabel.reset();
    _scoreBoxRewardSprite.reset();
    if (_mode == GamePageModeEnum::Editor) {
        // A test has no move limit and no grade to aim at: only its moves, in the editor's box
        // (the score box's picture has a place for the grade).
        auto box =
            MessageBoxPanel(GamePageLayout::EDITOR_BOX_WIDTH, GamePageLayout::EDITOR_BOX_HEIGHT);
        box->SetPosition(0, BOTTOM_BAR_Y);
        AddChild(box);
        _nbMovesLabel = std::make_shared<UIShadowedLabel>();
        _nbMovesLabel->SetColor(MOVE_COUNTER_COLOR);
        _nbMovesLabel->SetText(std::to_string(GameManager::NbMoves()));
        _nbMovesLabel->SetPosition(0, BOTTOM_BAR_Y);
        AddChild(_nbMovesLabel);
        return;
    }
    auto box = std::make_shared<engine::Sprite>("score_box");
    box->SetPosition(0, BOTTOM_BAR_Y);
    AddChild(box);
    auto slash = std::make_shared<engine::Sprite>("character_slash");
    slash->SetPosition(-58, BOTTOM_BAR_Y);
    AddChild(slash);
    _nbMovesLabel = std::make_shared<UIShadowedLabel>();
    _nbMovesLabel->SetColor(MOVE_COUNTER_COLOR);  // readable on the box's cream
    _nbMovesLabel->SetText(std::to_string(GameManager::NbMoves()));
    _nbMovesLabel->SetPosition(-123, BOTTOM_BAR_Y);
    AddChild(_nbMovesLabel);
    _nbMovesToRewardLabel = std::make_shared<UIShadowedLabel>();
    _nbMovesToRewardLabel->SetText(std::to_string(GameManager::NbMovesForStar));
    _nbMovesToRewardLabel->SetColor(TARGET_LABEL_COLOR);
    _nbMovesToRewardLabel->SetPosition(16, BOTTOM_BAR_Y);
    AddChild(_nbMovesToRewardLabel);
    _scoreBoxRewardElement = "score_box_Badge";
    _scoreBoxRewardSprite = std::make_shared<engine::Sprite>(_scoreBoxRewardElement);
    _scoreBoxRewardSprite->SetPosition(133, BOTTOM_BAR_Y);
    AddChild(_scoreBoxRewardSprite);
}

void GamePage::UpdateScoreBox() {
    if (!_nbMovesLabel) {
        return;
    }
    _nbMovesLabel->SetText(std::to_string(GameManager::NbMoves()));
    if (!_nbMovesToRewardLabel) {
        return;
    }
    const ScoreBoxState state =
        ScoreBoxState::For(LevelType, GameManager::NbMoves(),
                           {GameManager::NbMovesForBadge, GameManager::NbMovesForStar,
                            GameManager::NbMovesForResolved, Level->Solution.NbMoves()});
    _nbMovesToRewardLabel->SetText(std::to_string(state.Target));
    _nbMovesToRewardLabel->SetColor(
        state.LevelColorIndex >= 0 ? AssetsManager::CurrentTheme()
                                         .LevelColors()[static_cast<size_t>(state.LevelColorIndex)]
                                   : UIColors::LIGHT_TEXT_COLOR);
    SetScoreBoxIcon(state.IconElement);
}

void GamePage::SetScoreBoxIcon(const std::string& elementName) {
    if (elementName == _scoreBoxRewardElement) {
        return;
    }
    _scoreBoxRewardElement = elementName;
    engine::Sprite& icon = *_scoreBoxRewardSprite;
    icon.StopAllTweens();
    icon.RunTween(Tween::To(TweenProperty::Rotation, 360, ICON_SWAP_DURATION));
    icon.RunTween(
        Tween::To(TweenProperty::Scale, 0, ICON_SWAP_DURATION).OnComplete([&icon, elementName] {
            icon.SetElement(elementName);
            icon.StopAllTweens();
            icon.RunTween(Tween::To(TweenProperty::Rotation, 0, ICON_SWAP_DURATION));
            icon.RunTween(Tween::To(TweenProperty::Scale, 1, ICON_SWAP_DURATION));
        }));
}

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
    if (_hintButton && !isMovesTutorial && (!active || _isHintEnable)) {
        FadeButton(*_hintButton, active);
    }
}

void GamePage::SetTutorialGameActive(bool active) {
    // A lesson starts inactive: its first card shows the buttons off as every later card does.
    _isGameActive = active;
    FadeButtons(active);
}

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
            if (onClose) {
                onClose();
            }
        },
        PopupKindEnum::MessageBox);
}

void GamePage::HandlePauseButton() {
    if (!_pauseButton || !_pauseButton->IsEnabled || Popups().IsOpen() || GameManager::GameEnded) {
        return;
    }
    auto summary = std::make_shared<LevelObjectiveSummaryView>(Level, true, Navigator());
    OpenPopup(summary, [this](const std::string& code) {
        if (code == LevelObjectiveSummaryView::RESTART_RETURN_CODE) {
            Restart();
        } else if (code == LevelObjectiveSummaryView::LEVEL_SELECTION_RETURN_CODE) {
            GoBackToLevelSelectPage();
        }
    });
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
    Wait(PassengerMatrixView->AppearingDuration(), [this] { _areAliensShown = true; });
    if (IsTutorialLevel(1)) {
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

void GamePage::Restart() {
    if (_editor) {
        _editor->StartTestingLevel();
        return;
    }
    UnloadLastTutorialAtlas();
    if (GameManager::NbMoves() > 0) {
        ++UserDataManager::StateCurrentLevelNbRestarts;
    }
    if (LevelType == LevelTypeEnum::Challenge) {
        if (_networkManager == nullptr) {
            DebugHelper::LogError("Restart: no level service to download the challenge level from");
            HandleRestartFailure(LocalisationHelper::Get("error_server_generic"));
        } else if (_requests.IsAwaiting()) {
            DebugHelper::LogWarning("Restart: a request of this page is still running");
        } else {
            Await(ServerMethodEnum::DownloadLevel, [this](NetworkManager& client) {
                client.ClearLastReturnedValue();
                client.DownloadLevel(*Level);
            });
        }
    } else {
        const int tutorialID = IsTutorialLevel(1) ? 2 : IsTutorialLevel(2) ? 1 : -1;
        Navigator().GoToPage(PageEnum::GamePage, Level, GamePageModeEnum::Game, tutorialID,
                             UserDataManager::StateCurrentLevelNbRestarts);
    }
    AchievementsManager::CheckForTriesAchievements();
}

std::shared_ptr<CampaignLevel> GamePage::NextCampaignLevel() const {
    if (LevelType != LevelTypeEnum::Campaign || !AssetsManager::CurrentWorld) {
        return nullptr;
    }
    return AssetsManager::CurrentWorld->GetLevel(Level->Number + 1);
}

void GamePage::DisplayLevelResult(bool hasLostBeforeTheEnd) {
    GameManager::GameResult.SetHasLostBeforeTheEnd(hasLostBeforeTheEnd);
    if (_teleportButton) {
        _teleportButton->RemoveFromParent();
        _teleportButton.reset();
    }
    // The closing card of a tutorial comes first; its touch brings the result.
    if (_tutorial && _tutorial->IsDisplayingEpilogue()) {
        return;
    }
    AudioManager::StopMusic();
    SetIsGameActive(false);
    std::shared_ptr<CampaignLevel> nextLevel = NextCampaignLevel();
    const bool isEditor = _mode == GamePageModeEnum::Editor;
    const bool isNextLevelButtonAvailable =
        !isEditor && (LevelType == LevelTypeEnum::Challenge || (nextLevel && !IsTutorialLevel(1)));
    if (_tutorial) {
        _tutorial->HideTutorialInstructions(true);
    }
    // The editor's test step shows the publishing form; play mode never does.
    auto summary = std::make_shared<LevelResultSummaryView>(
        Level, GameManager::GameResult,
        PlayedGameFacts{GameManager::NbMoves(), GameManager::HasAlreadyPlayedLevel,
                        GameManager::IsPlayerAllowedToRate()},
        isNextLevelButtonAvailable, isEditor, isEditor);
    if (isEditor) {
        _editor->AnnotatePublishingForm(*summary);
    }
    OpenPopup(summary, [this, nextLevel, isEditor](const std::string& code) {
        if (isEditor) {
            _editor->HandleResultCode(code);
        } else if (code == LevelResultSummaryView::RESTART_RETURN_CODE) {
            Restart();
        } else if (code == LevelResultSummaryView::NEXT_RETURN_CODE) {
            GoToNextLevel(nextLevel);
        } else if (code == LevelResultSummaryView::LEVEL_SELECT_RETURN_CODE) {
            GoToLevelSelection();
        } else {
            DebugHelper::LogError("unkown return code : " + code);
        }
    });
    if (_tutorial) {
        const LevelStateEnum* state =
            UserDataManager::CampaignLevelState.Find(UserDataManager::CampaignLevelKey(*Level));
        _tutorial->DisplayLevelResultLesson(IsTutorialLevel(1),
                                            state != nullptr && *state == LevelStateEnum::Badged);
    }
    // The hints tutorial ends with its lesson on the rewards a medal brings.
    if (IsTutorialLevel(2) && GameManager::GameResult.HasChangedLevelState) {
        summary->DisplayRewardsTutorial();
    }
}

void GamePage::DoWinAnimation() {
    SetIsGameActive(false);
    if (_teleportButton) {
        _teleportButton->RemoveFromParent();
        _teleportButton.reset();
    }
    AudioManager::PlaySoundEffect("Aliens Departure");
    VehicleMatrixView->DoWinAnimation();
    PassengerMatrixView->DoWinAnimation();
}

void GamePage::GoToNextLevel(std::shared_ptr<CampaignLevel> nextLevel) {
    if (!nextLevel) {
        return;
    }
    auto summary = std::make_shared<LevelObjectiveSummaryView>(nextLevel, false, Navigator());
    OpenPopup(summary, [this, nextLevel](const std::string& code) {
        if (code == LevelObjectiveSummaryView::GAME_PAGE_RETURN_CODE) {
            UnloadLastTutorialAtlas();
            Navigator().GoToPage(PageEnum::GamePage, nextLevel, GamePageModeEnum::Game, -1, -1);
        } else if (code == LevelObjectiveSummaryView::LEVEL_SELECTION_RETURN_CODE) {
            UnloadLastTutorialAtlas();
            Navigator().GoToPage(PageEnum::LevelSelectionPage, nullptr, GamePageModeEnum::Game, -1,
                                 -1);
        }
    });
}

void GamePage::GoToLevelSelection() {
    UnloadLastTutorialAtlas();
    Navigator().GoToPage(PageEnum::LevelSelectionPage, nullptr, GamePageModeEnum::Game, -1, -1);
}

void GamePage::GoBackToLevelSelectPage() {
    if (!_isGameActive && _mode != GamePageModeEnum::Editor) {
        GoToLevelSelection();
        return;
    }
    if (Popups().IsOpen(PopupKindEnum::MessageBox)) {
        return;
    }
    // Leaving the editor loses the level being made, whatever the step.
    auto box = std::make_shared<UITwoButtonsMessageBox>(
        "confirm_label",
        LocalisationHelper::Get(_editor ? "leave_editor_text" : "back_to_level_selection_text"),
        700, 615, 1, MESSAGE_TEXT_COLOR);
    OpenPopup(
        box,
        [this](const std::string& code) {
            if (code == "Yes") {
                GoToLevelSelection();
            }
        },
        PopupKindEnum::MessageBox);
}
