// The game page's editor and preview modes: the steps of making a level, and the locked view of
// a challenge level. The rules themselves live in the editor's folder.
#include <algorithm>

#include "content/AssetsManager.h"
#include "content/AudioManager.h"
#include "content/LocalisationHelper.h"
#include "editor/EditorRules.h"
#include "editor/EditorToolButton.h"
#include "editor/EditorToolboxView.h"
#include "editor/LevelPublication.h"
#include "engine/AtlasManager.h"
#include "engine/NineSliceSprite.h"
#include "engine/Stage.h"
#include "model/Config.h"
#include "model/DebugHelper.h"
#include "network/NetworkManager.h"
#include "play/GameManager.h"
#include "play/GamePage.h"
#include "popups/LevelResultSummaryView.h"
#include "ui/TutorialInstructionView.h"
#include "ui/UIHtmlLabel.h"
#include "ui/UIMessageBox.h"
#include "ui/UITwoButtonsMessageBox.h"
#include "userdata/AchievementsManager.h"
#include "userdata/SocialManager.h"
#include "userdata/UserDataManager.h"

namespace {

using engine::Tween;
using engine::TweenProperty;

constexpr float EDITOR_BUTTONS_Y = -552;
constexpr float SIDE_BUTTON_X = 282;
constexpr float INSTRUCTION_DELAY = 1;
// Counted from the moment the panel appears. ShowEditorInstruction adds both values, so a panel
// shows after 1 second and is told to hide after 1 + 5 = 6.
constexpr float INSTRUCTION_DURATION = 5;
const engine::Color SIZE_LABEL_COLOR{0.227f, 0.725f, 0.804f, 1};
constexpr const char* MESSAGE_TEXT_COLOR = "#000000";
const engine::Insets MESSAGE_BOX_INSETS{42.0f, 68.0f, 70.0f, 42.0f};

// Columns come first here, the reverse of the board's constructor: a board made with 8 rows and 6
// columns reads "6 x 8".
std::string SizeText(int nbCols, int nbRows) {
    return std::to_string(nbCols) + " x " + std::to_string(nbRows);
}

// A round button with the white "1" under it: the ticket that its press spends.
std::shared_ptr<UIRoundButton> TicketButton(const std::string& overlay, const std::string& sound) {
    auto button = std::make_shared<UIRoundButton>(overlay, sound);
    auto cost = std::make_shared<UIShadowedLabel>();
    cost->SetText("1");
    cost->SetY(-12);
    button->AddChild(cost);
    return button;
}

}  // namespace

bool GamePage::IsShuffling() const {
    // The step counts only together with the mode, so a page in play or preview is never taken for
    // one that is shuffling.
    return _mode == GamePageModeEnum::Editor && _editorStep == EditorStepEnum::SetPassengersMatrix;
}

bool GamePage::IsEditorTesting() const {
    return _mode == GamePageModeEnum::Editor && _editorStep == EditorStepEnum::TestLevel;
}

// Each step starts its controls afresh here. The old container and the subscriptions of its
// buttons go together, so a button of the previous step can no longer act. Where a step also calls
// BuildViews, this has to come after it, because BuildViews removes every child of the page and
// would take the new container too.
void GamePage::ResetEditorContainer() {
    if (_editorContainer) {
        _editorContainer->RemoveFromParent();
    }
    _editorSubscriptions.clear();
    _editorContainer = std::make_shared<engine::Node>();
    AddChild(_editorContainer);
}

// Needs a container, so ResetEditorContainer comes first. The timer holds the panel weakly: if the
// next step replaces the container within the 6 seconds, the panel can go with it and the timer
// finds nothing to hide.
void GamePage::ShowEditorInstruction(const std::string& key) {
    auto panel = std::make_shared<TutorialInstructionView>(LocalisationHelper::Get(key));
    _editorContainer->AddChild(panel);
    std::weak_ptr<TutorialInstructionView> weak = panel;
    panel->ShowAfter(INSTRUCTION_DELAY);
    // On the page: showing the panel stops the panel's own timers.
    Wait(INSTRUCTION_DELAY + INSTRUCTION_DURATION, [weak] {
        if (auto shown = weak.lock()) {
            shown->Hide(false);
        }
    });
}

// Used by the first three steps. The buttons stay the same from step to step; what the next button
// does is decided by _editorStep when it is pressed. The test step has its own buttons instead.
void GamePage::AddEditorBottomBar() {
    auto list = std::make_shared<UIRoundButton>("icon_list", "Poc");
    list->SetPosition(-SIDE_BUTTON_X, EDITOR_BUTTONS_Y);
    _editorSubscriptions.push_back(list->Button->ReleaseEvent.Subscribe(
        [this](engine::Button&) { EditLevelSelectButton_SignalRelease(); }));
    _editorContainer->AddChild(list);
    auto next = std::make_shared<UIRoundButton>("icon_next", "Poc");
    next->SetPosition(SIDE_BUTTON_X, EDITOR_BUTTONS_Y);
    _editorSubscriptions.push_back(next->Button->ReleaseEvent.Subscribe(
        [this](engine::Button&) { EditorNextButton_SignalRelease(); }));
    _editorContainer->AddChild(next);
}

// Shows one warning at a time: a second one raised while the first is open is dropped, not queued.
// The flag also stops painting and the next button until the box is closed.
void GamePage::ShowEditorWarning(const std::string& text) {
    if (_isPopupDisplayed) {
        return;
    }
    _isPopupDisplayed = true;
    auto box =
        std::make_shared<UIMessageBox>("warning_label", text, 540, 615, 1, MESSAGE_TEXT_COLOR);
    _openPopup = box;
    OpenPopup(box, [this](const std::string&) { _isPopupDisplayed = false; });
}

// ---- step 1: the size of the board

void GamePage::StartEditing() {
    _editorStep = EditorStepEnum::SetDimensions;
    GameManager::InitGame(*this);
    AudioManager::PlayMusic(AssetsManager::CurrentTheme().MusicName());
    // A second level object beside Level, left unfilled through the sizing, painting and
    // shuffling. StartTestingLevel copies the finished matrices and the solution into it, and
    // PublishLevel sends it.
    ChallengeLevel = UserDataManager::Player
                         ? std::make_shared<::ChallengeLevel>(*UserDataManager::Player)
                         : std::make_shared<::ChallengeLevel>();
    // Only a starting size. When the player goes on, StartSettingVehiclesMatrix reads the size
    // chosen on the board view and makes a new board from it.
    Board = std::make_unique<::Board>(Config::DEFAULT_NB_ROWS, Config::DEFAULT_NB_COLS);
    BuildViews();
    BoardView = std::make_shared<::BoardView>(*Board, true);
    BoardView->SetScale(0.75f);
    BoardView->SetPosition(BoardView->ColSize, BoardView->RowSize);
    AddChild(BoardView);
    // Kept apart from the other subscriptions so that the next step can cancel it by itself.
    _dimensionsSubscription = BoardView->DimensionsChangedEvent.Subscribe(
        [this] { BoardView_DimensionsChangedEvent(); });

    ResetEditorContainer();
    ShowEditorInstruction("editor_tutorial_board_size");
    AddEditorBottomBar();
    _editorCenterBox =
        std::make_shared<engine::NineSliceSprite>("message_box", MESSAGE_BOX_INSETS, 410, 130);
    _editorCenterBox->SetY(EDITOR_BUTTONS_Y);
    _editorContainer->AddChild(_editorCenterBox);
    _editorBoardSizeLabel = std::make_shared<UIShadowedLabel>();
    _editorBoardSizeLabel->SetColor(SIZE_LABEL_COLOR);
    _editorBoardSizeLabel->SetText(SizeText(Board->NbCols, Board->NbRows));
    _editorBoardSizeLabel->SetY(EDITOR_BUTTONS_Y + 4);
    _editorContainer->AddChild(_editorBoardSizeLabel);
    SettlePendingPost();
}

// Finds out what became of a level that was sent earlier without a known outcome. It runs when
// editing starts and asks the server only if a post is pending, there is a connection and the
// player is registered; otherwise the post simply stays pending. The null test on the network
// manager has to come before the call on it.
void GamePage::SettlePendingPost() {
    if (!LevelPublication::HasPendingPost() || _networkManager == nullptr ||
        !_networkManager->IsInternetConnectionAvailable() ||
        !UserDataManager::IsPlayerRegistered()) {
        return;
    }
    // Read now and copied into the request, so the query keeps asking about the world of that
    // post.
    const int world = LevelPublication::PendingPostWorld();
    _requests.Await(
        ServerMethodEnum::GetUserLevels,
        {[this](const std::string& levels) {
             const LevelPublication::SettledPost settled =
                 LevelPublication::SettlePendingPost(levels);
             // Two outcomes are told to the player: the level is online, with its number added to
             // the text, or it was not stored. Any other state passes without a message, and so do
             // an error and a timeout, which are only logged because the player did not ask for
             // this check.
             if (settled.State == LevelPublication::PendingPostState::Online) {
                 OpenMessageBox("info_label",
                                LocalisationHelper::Get("pending_post_online") + " " +
                                    std::to_string(settled.Number),
                                700, 650, 1, nullptr);
             } else if (settled.State == LevelPublication::PendingPostState::NotStored) {
                 OpenMessageBox("info_label", LocalisationHelper::Get("pending_post_not_stored"),
                                700, 650, 1, nullptr);
             }
         },
         [](const std::string& message) {
             DebugHelper::LogWarning("PendingLevelPost: not settled: " + message);
         },
         [] { DebugHelper::LogWarning("PendingLevelPost: not settled: timed out"); }},
        [world](NetworkManager& client) { client.GetUserLevels(1, world); });
}

void GamePage::BoardView_DimensionsChangedEvent() {
    // The label is dropped when step 2 begins, so a late event finds nothing to update. The counts
    // come from the board view, the same place from which step 2 takes the final size.
    if (!_editorBoardSizeLabel || !BoardView) {
        return;
    }
    _editorBoardSizeLabel->SetText(SizeText(BoardView->NbCols, BoardView->NbRows));
}

// The order of the steps is decided here: size, ships, shuffle, test, publication. The size needs
// no check, while ships and shuffle must pass validation; when one fails, its validator has
// already shown the reason and the step stays as it is. Nothing happens while a popup or message
// box is open, nor in the publication step.
void GamePage::EditorNextButton_SignalRelease() {
    if (_isPopupDisplayed || _isMessageBoxDisplayed) {
        return;
    }
    switch (_editorStep) {
        case EditorStepEnum::SetDimensions:
            StartSettingVehiclesMatrix();
            break;
        case EditorStepEnum::SetVehiclesMatrix:
            if (ValidateVehicleMatrix()) {
                StartSettingPassengersMatrix();
            }
            break;
        case EditorStepEnum::SetPassengersMatrix:
            if (ValidatePassengerMatrix()) {
                StartTestingLevel();
            }
            break;
        case EditorStepEnum::TestLevel:
            StartPublishingLevel();
            break;
        case EditorStepEnum::PublishLevel:
            break;
    }
}

void GamePage::EditLevelSelectButton_SignalRelease() {
    GoBackToLevelSelectPage();
}

// ---- step 2: the ships

void GamePage::StartSettingVehiclesMatrix() {
    _editorStep = EditorStepEnum::SetVehiclesMatrix;
    // The chosen size has to be read before BuildViews clears the page. Without a board view the
    // default size is used.
    const int nbRows = BoardView ? BoardView->NbRows : Config::DEFAULT_NB_ROWS;
    const int nbCols = BoardView ? BoardView->NbCols : Config::DEFAULT_NB_COLS;
    _dimensionsSubscription.Cancel();
    _editorBoardSizeLabel.reset();
    Board = std::make_unique<::Board>(nbRows, nbCols);
    // Both matrices are emptied at the new size, which discards any earlier drawing. VehicleMatrix
    // and PassengerMatrix point into the level, so painting through them writes straight into the
    // level that will be tested.
    Level->GoalMatrix = ItemMatrix<Vehicle>(nbRows, nbCols);
    Level->StartMatrix = ItemMatrix<Passenger>(nbRows, nbCols);
    VehicleMatrix = &Level->GoalMatrix;
    PassengerMatrix = &Level->StartMatrix;
    // Has to follow the resizing above, so that the views are built on matrices of the board's
    // size.
    BuildViews();

    ResetEditorContainer();
    ShowEditorInstruction("editor_tutorial_place_ships");
    AddEditorBottomBar();
    _editorCenterBox =
        std::make_shared<engine::NineSliceSprite>("message_box", MESSAGE_BOX_INSETS, 215, 130);
    _editorCenterBox->SetPosition(-80, EDITOR_BUTTONS_Y);
    _editorContainer->AddChild(_editorCenterBox);
    // The step begins with a tool in hand: the button below is drawn from it, and
    // HandleEditorTouch ignores touches while there is none.
    _currentTool = AssetsManager::EditorToolsCollection.at(4);
    _editorToolButton = std::make_shared<EditorToolButton>(*_currentTool, 100, 100);
    _editorToolButton->SetPosition(-80, EDITOR_BUTTONS_Y + 30);
    _editorContainer->AddChild(_editorToolButton);
    // The picture's own button lies under a larger one that takes the touches.
    auto invisible = std::make_shared<engine::Button>(engine::AtlasManager::PLAIN_WHITE);
    invisible->SetSize(220, 160);
    invisible->SetAlpha(0);
    invisible->SetPosition(-80, EDITOR_BUTTONS_Y + 20);
    _editorSubscriptions.push_back(
        invisible->ReleaseEvent.Subscribe([this](engine::Button&) { DisplayEditorToolbox(); }));
    _editorContainer->AddChild(invisible);
    _editorToolboxButton = std::make_shared<UIRoundButton>("icon_toolbox", "Poc");
    _editorToolboxButton->SetPosition(120, EDITOR_BUTTONS_Y);
    _editorSubscriptions.push_back(_editorToolboxButton->Button->ReleaseEvent.Subscribe(
        [this](engine::Button&) { DisplayEditorToolbox(); }));
    _editorContainer->AddChild(_editorToolboxButton);
}

// Works as a switch: the first press opens the toolbox and a second one closes it. The toolbox has
// its own flag and leaves _isPopupDisplayed alone, because that flag would make the first test
// refuse the closing press.
void GamePage::DisplayEditorToolbox() {
    if (_isPopupDisplayed || _isMessageBoxDisplayed ||
        _editorStep != EditorStepEnum::SetVehiclesMatrix) {
        return;
    }
    if (_isEditorToolboxOpened) {
        if (_openPopup) {
            Popups().Dismiss(*_openPopup);
            _openPopup.reset();
        }
        // Cleared here directly, so the switch is right whether or not dismissing the popup runs
        // its close handler.
        _isEditorToolboxOpened = false;
        return;
    }
    _isEditorToolboxOpened = true;
    auto toolbox = std::make_shared<EditorToolboxView>();
    _openPopup = toolbox;
    OpenPopup(toolbox, [this](const std::string& code) {
        _isEditorToolboxOpened = false;
        // The toolbox answers with the tool's single character. Any other length, such as the
        // empty code of a popup closed without a choice, keeps the current tool.
        if (code.size() == 1) {
            SetCurrentTool(EditorTool(code[0]));
        }
    });
}

void GamePage::SetCurrentTool(const EditorTool& tool) {
    _currentTool = tool;
    if (_editorToolButton) {
        _editorToolButton->SetTool(tool);
    }
}

// Paints the touched square with the current tool. The answer is false on every path, so the
// caller goes on as for a touch that starts no slide. Touches are ignored outside the ship step,
// while anything covers the board and before a tool is set.
bool GamePage::HandleEditorTouch(const engine::Touch& touch) {
    if (_editorStep != EditorStepEnum::SetVehiclesMatrix || _isEditorToolboxOpened ||
        _isPopupDisplayed || _isMessageBoxDisplayed || !BoardView || !_currentTool) {
        return false;
    }
    // The touch arrives in stage coordinates and is converted to the page's own first. A touch
    // beside the board gives no square and changes nothing.
    const auto square = BoardView->SquareAt(StageToLocal(touch.position));
    if (!square) {
        return false;
    }
    switch (EditorRules::Paint(*VehicleMatrix, square->Row, square->Col, *_currentTool)) {
        case EditorRules::PaintResult::Erased:
            // The count goes up before the check, so the erasure just made is included when the
            // achievement is looked at.
            UserDataManager::IncrementNbVehicleEraseInEditor();
            AchievementsManager::CheckForEraserAchievement();
            break;
        case EditorRules::PaintResult::TooManyVehicles:
            ShowEditorWarning(
                EditorRules::WarningText(EditorRules::EditorWarning::TooManyVehicles));
            break;
        case EditorRules::PaintResult::Painted:
            break;
    }
    // Both views are refreshed after every outcome, a refused painting included.
    AccessoryMatrixView->UpdateView(false);
    VehicleMatrixView->UpdateView(false);
    // Painting never starts a slide.
    return false;
}

bool GamePage::ValidateVehicleMatrix() {
    const EditorRules::EditorWarning warning = EditorRules::ValidateVehicleMatrix(*VehicleMatrix);
    if (warning == EditorRules::EditorWarning::None) {
        return true;
    }
    ShowEditorWarning(EditorRules::WarningText(warning));
    return false;
}

// ---- step 3: the shuffle

void GamePage::StartSettingPassengersMatrix() {
    _editorStep = EditorStepEnum::SetPassengersMatrix;
    // The shuffle begins from the solved position, with the aliens as the goal wants them, and the
    // player's moves lead away from it. Every position reached this way can be solved, since the
    // same moves can be taken back. BuildViews is not called: the ships painted in step 2 stay and
    // only the passenger view is filled.
    Level->StartMatrix = EditorRules::SolvedPassengerMatrix(*VehicleMatrix);
    PassengerMatrix = &Level->StartMatrix;
    Board->Matrix = Level->StartMatrix;
    PassengerMatrixView->SetPassengerMatrix(Board->Matrix);
    PassengerMatrixView->UpdateView(true, 0);
    // Set at once, because this step does not go through StartPlaying, which would raise the flag
    // after the aliens have appeared.
    _areAliensShown = true;
    SetIsGameActive(true);
    StartMove();

    ResetEditorContainer();
    ShowEditorInstruction("editor_tutorial_move_aliens");
    AddEditorBottomBar();
}

// Decides whether a move of the shuffle may be made, given the moves made so far. A move that
// would drop an alien into a black hole is refused without a word; one beyond the limit also opens
// a warning.
bool GamePage::ValidateEditorMove(const Move& move) {
    switch (EditorRules::CheckShuffleMove(Board->Matrix, *VehicleMatrix, move,
                                          GameManager::NbMoves())) {
        case EditorRules::ShuffleVerdict::Allowed:
            return true;
        case EditorRules::ShuffleVerdict::FallsIntoBlackhole:
            return false;
        case EditorRules::ShuffleVerdict::TooManyMoves:
            ShowEditorWarning(EditorRules::WarningText(EditorRules::EditorWarning::TooManyMoves));
            return false;
    }
    // Reached only by a value outside the listed verdicts, which counts as a refusal.
    return false;
}

bool GamePage::ValidatePassengerMatrix() {
    // Judges the shuffled position together with the moves that led to it, so it has to run while
    // GameManager still holds the shuffle and before the test starts a new game.
    const EditorRules::EditorWarning warning =
        EditorRules::ValidatePassengerMatrix(Board->Matrix, *VehicleMatrix, GameManager::Moves);
    if (warning == EditorRules::EditorWarning::None) {
        return true;
    }
    ShowEditorWarning(EditorRules::WarningText(warning));
    return false;
}

// ---- step 4: the test

void GamePage::StartTestingLevel() {
    // The test is entered from the shuffle or again from the summary's restart. Only the first
    // case takes the start from the board: on a restart the board holds a game already played, and
    // copying it would change the level. The step is therefore changed after this check, not
    // before.
    if (_editorStep == EditorStepEnum::SetPassengersMatrix) {
        // The shuffled position is the start; the shuffle, reversed, its first solution.
        Level->StartMatrix = Board->Matrix;
    }
    _editorStep = EditorStepEnum::TestLevel;
    VehicleMatrix = &Level->GoalMatrix;
    PassengerMatrix = &Level->StartMatrix;
    // Worked out once: a restart finds a solution already there and keeps it. The shuffle's moves
    // are read before InitGame below begins a new game.
    if (Level->Solution.NbMoves() == 0) {
        Level->Solution = Solution(
            EditorRules::FirstSolution(Level->StartMatrix, Level->GoalMatrix, GameManager::Moves));
    }
    // Copied on each entry to the test, so the level that gets published matches the one being
    // tested.
    ChallengeLevel->GoalMatrix = Level->GoalMatrix;
    ChallengeLevel->StartMatrix = Level->StartMatrix;
    ChallengeLevel->Solution = Level->Solution;
    // World 0 is stored when no world is current.
    ChallengeLevel->WorldID = AssetsManager::CurrentWorld ? AssetsManager::CurrentWorld->ID : 0;

    _isPopupDisplayed = false;
    _openPopup.reset();
    // A new board of the goal's size. Its passengers are put in by StartPlaying, which also needs
    // the views that BuildViews makes next.
    Board = std::make_unique<::Board>(Level->GoalMatrix.NbRows, Level->GoalMatrix.NbCols);
    BuildViews();
    GameManager::InitGame(*this);
    StartPlaying();
    // Taken a second later, so that the views just built have had time to be drawn.
    Wait(1, [] { SocialManager::TakeScreenshot(); });

    // After BuildViews, which would have removed the container. No bottom bar is added, since the
    // test has its pause and publish buttons.
    ResetEditorContainer();
    ShowEditorInstruction("editor_tutorial_test_level");
}

// These buttons belong to the page and to _subscriptions, not to the editor's container.
// StartTestingLevel resets that container after building the views, and buttons placed in it would
// vanish at once.
void GamePage::BuildEditorTestButtons() {
    _pauseButton = std::make_shared<UIRoundButton>("icon_pause", "Poc");
    _pauseButton->SetPosition(-SIDE_BUTTON_X, BOTTOM_BAR_Y);
    _subscriptions.push_back(_pauseButton->Button->ReleaseEvent.Subscribe(
        [this](engine::Button&) { HandlePauseButton(); }));
    AddChild(_pauseButton);
    BuildScoreBoxView();
    _publishButton = TicketButton("icon_create_ticket", "Poc");
    _publishButton->SetPosition(SIDE_BUTTON_X, BOTTOM_BAR_Y);
    _subscriptions.push_back(_publishButton->Button->ReleaseEvent.Subscribe([this](engine::Button&) {
        // A press counts only while the test can be played and nothing covers the board, so the
        // publication form cannot open over another popup.
        if (_publishButton && _publishButton->IsEnabled && _isGameActive && !_isPopupDisplayed &&
            !_isMessageBoxDisplayed) {
            StartPublishingLevel();
        }
    }));
    AddChild(_publishButton);
}

// ---- step 5: publishing

void GamePage::StartPublishingLevel() {
    // Reached from the next button, from the test's publish button and from ReopenPublishingForm
    // after a failed attempt. The game is stopped and the page rebuilt before the summary opens
    // over it.
    _editorStep = EditorStepEnum::PublishLevel;
    SetIsGameActive(false);
    BuildViews();
    ResetEditorContainer();
    _isPopupDisplayed = true;
    // The player may publish without finishing the test. The summary then gets no result, and
    // GameResult, which belongs to an ended game, is not read.
    const bool hasResult = GameManager::GameEnded;
    auto summary = std::make_shared<LevelResultSummaryView>(
        Level, hasResult ? std::optional(GameManager::GameResult) : std::nullopt,
        PlayedGameFacts{GameManager::NbMoves(), GameManager::HasAlreadyPlayedLevel, false}, false,
        true, true);
    _openPopup = summary;
    OpenPopup(summary, [this](const std::string& code) {
        // Must be cleared before the code is handled. Both ReopenPublishingForm and the
        // no-connection branch of PublishLevel give up while the flag is set, and the player would
        // be left with no message and no form.
        _isPopupDisplayed = false;
        HandleEditorResultCode(code);
    });
}

// A restart comes back to StartTestingLevel while the step is still the publication, which is why
// the start position and the solution are kept. A code that is not listed, an empty one included,
// is logged and leaves the page as it is.
void GamePage::HandleEditorResultCode(const std::string& code) {
    if (code == LevelResultSummaryView::PUBLISH_LEVEL_RETURN_CODE) {
        PublishLevel();
    } else if (code == LevelResultSummaryView::LEVEL_SELECT_RETURN_CODE) {
        GoToLevelSelection();
    } else if (code == LevelResultSummaryView::RESTART_RETURN_CODE) {
        StartTestingLevel();
    } else {
        DebugHelper::LogError("unkown return code : " + code);
    }
}

// Goes through its checks in order: no request of this page under way, nothing to refuse in the
// level, a connection. Each one ends the attempt, and the last two bring the form back once their
// message is closed. Only after all three is the post remembered and sent.
void GamePage::PublishLevel() {
    if (_requests.IsAwaiting()) {
        DebugHelper::LogWarning("PublishLevel: a request of this page is still running");
        return;
    }
    const std::vector<std::string> problems =
        LevelPublication::PrepareForPost(*Level, *ChallengeLevel);
    for (const std::string& problem : problems) {
        DebugHelper::LogError("PublishLevel: " + problem);
    }
    // Every problem goes to the log above, but the text decides: an empty one lets the publication
    // go on, any other is shown to the player.
    if (const std::string refusal = LevelPublication::RefusalText(*ChallengeLevel, problems);
        !refusal.empty()) {
        OpenMessageBox("error_label", refusal, 540, 615, 1, [this] { ReopenPublishingForm(); });
        return;
    }
    // A page without a network manager is treated like one without a connection.
    if (_networkManager == nullptr || !_networkManager->IsInternetConnectionAvailable()) {
        if (_isPopupDisplayed) {
            return;
        }
        _isPopupDisplayed = true;
        OpenMessageBox("error_label", LocalisationHelper::Get("error_no_internet_create"), 540,
                       615, 1, [this] {
                           // Cleared first, because ReopenPublishingForm does nothing while a
                           // popup is marked as open.
                           _isPopupDisplayed = false;
                           ReopenPublishingForm();
                       });
        return;
    }
    // Noted before the request leaves. If the page is left before the answer comes,
    // SettlePendingPost can still ask about the level the next time editing starts.
    LevelPublication::RememberPendingPost(*ChallengeLevel);
    ShowSendingNotice("sending_level_label");
    Await(ServerMethodEnum::PostLevel, [this](NetworkManager& client) {
        client.ClearLastReturnedValue();
        client.PostNewLevel(*ChallengeLevel);
    });
}

void GamePage::HandlePostLevelFailure(const std::string& message) {
    // The failure is shown, so the creator's retry settles the post (the service answers a
    // level posted again with its number).
    LevelPublication::ForgetPendingPost();
    HideSendingNotice();
    OpenMessageBox("error_label", message, 750, 700, 0.7f, [this] { ReopenPublishingForm(); });
}

void GamePage::ReopenPublishingForm() {
    // The level is kept: the publishing form comes back, and its publish button tries again.
    if (_mode == GamePageModeEnum::Editor && !_isPopupDisplayed) {
        StartPublishingLevel();
    }
}

// Takes the number out of the answer and replaces the view with the success panel. An answer
// without a number is handled as a failure: the raw text is logged, the player sees a general
// error and the form returns afterwards.
void GamePage::HandleLevelPostedSuccessfully(const std::string& json) {
    HideSendingNotice();
    const std::optional<int> number = LevelPublication::AcceptPostAnswer(json);
    if (!number) {
        DebugHelper::LogError("PostLevel: the answer is no level number: " + json);
        HandlePostLevelFailure(LocalisationHelper::Get("publish_error_text"));
        return;
    }
    UnloadLastTutorialAtlas();
    AddChild(std::make_shared<engine::Sprite>("textured_popup_background"));
    // The number follows the translated text after a space, so level 57 is passed on as " 57".
    auto text =
        std::make_shared<UIHtmlLabel>("publish_successful_text", " " + std::to_string(*number), 520);
    text->SetY(250);
    AddChild(text);
    Level->Number = *number;
    auto list = std::make_shared<UIRoundButton>("icon_list", "Poc");
    list->SetPosition(-125, -300);
    _editorSubscriptions.push_back(list->Button->ReleaseEvent.Subscribe([this](engine::Button&) {
        // Both selections are stored before the page changes, so that the selection page can open
        // on the player's own created levels.
        UserDataManager::StateLevelSelectionChallengeLevelsSelectedSubTab =
            ChallengeLevelsSortingEnum::MyCreatedChallenges;
        UserDataManager::StateLevelSelectionSelectedTab = LevelSelectTabEnum::Challenge;
        Navigator().GoToPage(PageEnum::LevelSelectionPage, nullptr, GamePageModeEnum::Game, -1,
                             -1);
    }));
    AddChild(list);
}

// ---- preview

void GamePage::BuildPreviewViews() {
    const engine::Stage* stage = GetStage();
    // Without a stage the shade falls back to 720 by 1280.
    const engine::Vec2 screen = stage != nullptr ? stage->GetVisibleSize() : engine::Vec2{720, 1280};
    _previewShade = std::make_shared<engine::Sprite>(engine::AtlasManager::PLAIN_WHITE);
    _previewShade->SetSize(screen.x, screen.y);
    _previewShade->SetColor(engine::Color{0, 0, 0, 1});
    _previewShade->SetAlpha(0.25f);
    // The shade starts at 0.25 and swings to 0.3 and back without end, 0.3 seconds each way or 0.6
    // for a full cycle. The title and the buttons are added after it, so it does not darken them.
    _previewShade->RunTween(
        Tween::To(TweenProperty::Alpha, 0.3f, 0.3f).Repeat(Tween::Forever, engine::LoopMode::Yoyo));
    AddChild(_previewShade);
    auto title = std::make_shared<UIShadowedLabel>("preview_mode_title");
    title->SetY(590);
    AddChild(title);
    auto help = std::make_shared<UIShadowedLabel>("preview_mode_help");
    help->SetY(545);
    help->SetScale(Config::SMALL_FONT_SCALE);
    AddChild(help);
    auto list = std::make_shared<UIRoundButton>("icon_list", "Poc");
    list->SetPosition(-SIDE_BUTTON_X, EDITOR_BUTTONS_Y);
    _subscriptions.push_back(list->Button->ReleaseEvent.Subscribe(
        [this](engine::Button&) { GoToLevelSelection(); }));
    AddChild(list);
    BuildScoreBoxView();
    UpdateScoreBox();
    // The ticket button stands where the editor has its next button, opposite the list button.
    _playTicketButton = TicketButton("icon_play_ticket", "Pic");
    _playTicketButton->SetPosition(SIDE_BUTTON_X, EDITOR_BUTTONS_Y);
    _subscriptions.push_back(_playTicketButton->Button->ReleaseEvent.Subscribe(
        [this](engine::Button&) { PlayTicketButton_SignalRelease(); }));
    AddChild(_playTicketButton);
}

void GamePage::PlayTicketButton_SignalRelease() {
    if (UserDataManager::HasEnoughDeparturePermitPoints()) {
        // The level is unlocked before the page changes, and the new page receives the same level
        // object, now in play mode.
        UserDataManager::UnlockChallengeLevel(*Level);
        Navigator().GoToPage(PageEnum::GamePage, Level, GamePageModeEnum::Game, -1, -1);
        return;
    }
    // This flag concerns only the message about missing points: repeated presses open one box, and
    // closing it lets the next press show it again.
    if (_isMessageBoxDisplayed) {
        return;
    }
    _isMessageBoxDisplayed = true;
    auto box = std::make_shared<UITwoButtonsMessageBox>(
        "", LocalisationHelper::Get("need_more_departure_points"), 720, 650, 1, MESSAGE_TEXT_COLOR);
    OpenPopup(
        box, [this](const std::string&) { _isMessageBoxDisplayed = false; },
        PopupKindEnum::MessageBox);
}
