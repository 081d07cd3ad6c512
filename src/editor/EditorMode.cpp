/*
 * Runs the level editor as a sequence of five steps held in _step: board size, ships, shuffle,
 * test and publishing. Each step changes the shared level, rebuilds the controls in _container and
 * hands over to the next, mostly through the next button once the step's validation passes. The
 * shuffle and the test are played by the host, whose board and moves are read back into the level.
 * Publishing copies the level into _posted and sends it, and a post whose outcome is unknown stays
 * remembered so that a later editor can settle it.
 */
#include "editor/EditorMode.h"

#include <utility>

#include "content/AssetsManager.h"
#include "content/AudioManager.h"
#include "content/LocalisationHelper.h"
#include "editor/EditorRules.h"
#include "editor/EditorToolButton.h"
#include "editor/EditorToolboxView.h"
#include "editor/LevelPublication.h"
#include "editor/PendingPostCheck.h"
#include "engine/AtlasManager.h"
#include "engine/Button.h"
#include "model/Config.h"
#include "model/DebugHelper.h"
#include "network/NetworkManager.h"
#include "popups/LevelResultSummaryView.h"
#include "popups/ServiceAnswerText.h"
#include "ui/MessageBoxPanel.h"
#include "ui/TutorialInstructionView.h"
#include "ui/TutorialScreen.h"
#include "ui/UIHtmlLabel.h"
#include "ui/UIMessageBox.h"
#include "ui/UITwoButtonsMessageBox.h"
#include "userdata/AchievementsManager.h"
#include "userdata/SocialManager.h"
#include "userdata/UserDataManager.h"
#include "views/BoardGeometry.h"
#include "views/BoardSizeText.h"
#include "views/GamePageLayout.h"

namespace {

constexpr float EDITOR_BUTTONS_Y = GamePageLayout::EDITOR_BUTTONS_Y;
constexpr float EDITOR_BOX_WIDTH = GamePageLayout::EDITOR_BOX_WIDTH;
constexpr float EDITOR_BOX_HEIGHT = GamePageLayout::EDITOR_BOX_HEIGHT;
constexpr float SIDE_BUTTON_X = GamePageLayout::SIDE_BUTTON_X;
constexpr float INSTRUCTION_DELAY = 1;
constexpr float INSTRUCTION_DURATION = 5;
constexpr int INSTRUCTION_Z = 1;
constexpr float UNDO_BUTTON_SCALE = 0.7f;
constexpr float UNDO_BUTTON_RISE = 125;
constexpr float DISABLED_ALPHA = 0.4f;
constexpr float SHIP_TOOL_RISE = 30;
const engine::Color SIZE_LABEL_COLOR{0.227f, 0.725f, 0.804f, 1};
constexpr const char* MESSAGE_TEXT_COLOR = "#000000";

// The lessons' place at the top, unless the board of the level reaches up under it.
TutorialInstructionView::Edge InstructionEdge(int nbRows, int nbCols, float screenHeight) {
    // Without a current world the geometry is worked out for world 0.
    const BoardGeometry board = BoardGeometry::Fixed(
        nbRows, nbCols, AssetsManager::CurrentWorld ? AssetsManager::CurrentWorld->ID : 0);
    // Compares the top of the board's frame with the lowest point of a panel standing at the top.
    // If the panel reaches down to 320, a frame ending at 300 leaves it there, while one ending at
    // 340 sends it to the bottom.
    return GamePageLayout::BOARD_Y + board.FrameTop() <=
                   TutorialInstructionView::LowestYAtTop(screenHeight)
               ? TutorialInstructionView::Edge::Top
               : TutorialInstructionView::Edge::Bottom;
}

}  // namespace

// The client may be null: IsOnline then answers false, which keeps the editor from posting. The
// challenge level to post is made for the current player when there is one.
EditorMode::EditorMode(PageParts page, EditorHost& host, std::shared_ptr<Level> level,
                       NetworkManager* client)
    : _page(page),
      _host(host),
      _level(std::move(level)),
      _client(client),
      _requests(client),
      _board(Config::DEFAULT_NB_ROWS, Config::DEFAULT_NB_COLS),
      _posted(UserDataManager::Player ? std::make_shared<ChallengeLevel>(*UserDataManager::Player)
                                      : std::make_shared<ChallengeLevel>()) {}

::BoardView* EditorMode::EditedBoardView() const {
    // The sizing view exists in the first step only. Afterwards the painted view is the answer,
    // and that is null before it is built and once the shuffle has taken it over.
    return _sizingView ? _sizingView.get() : _painted.BoardView.get();
}

bool EditorMode::IsOnline() const {
    return _client != nullptr && _client->IsInternetConnectionAvailable();
}

EditorMode::~EditorMode() {
    // The page closes while the answer to a post is still awaited, so it is unknown whether the
    // level was stored. Each path that learns an outcome clears _isPosting first.
    if (_isPosting) {
        LevelPublication::PostAbandoned();
    }
}

void EditorMode::ResetContainer() {
    // Takes away the controls of the step before together with their subscriptions. Whatever was
    // added straight to the page layer, such as the board views or the publish button, is not
    // touched and needs its own removal.
    if (_container) {
        _container->RemoveFromParent();
    }
    _subscriptions.clear();
    _container = std::make_shared<engine::Node>();
    _page.Layer.AddChild(_container);
}

void EditorMode::ShowInstruction(const std::string& key) {
    // In the first step the level does not have the chosen size yet, so its matrix cannot decide
    // the edge. Later steps measure the real board.
    const auto edge = _step == EditorStepEnum::SetDimensions
                          ? TutorialInstructionView::Edge::Top
                          : InstructionEdge(_level->GoalMatrix.NbRows, _level->GoalMatrix.NbCols,
                                            tutorial_screen::Size(&_page.Layer).y);
    auto panel = std::make_shared<TutorialInstructionView>(LocalisationHelper::Get(key), edge);
    // Over the bottom bar when it stands at the bottom.
    _container->AddChild(panel, INSTRUCTION_Z);
    // The timer below belongs to the page and can outlast this step's container. A weak pointer
    // lets it find out that the panel is gone instead of keeping it alive.
    std::weak_ptr<TutorialInstructionView> weak = panel;
    _instruction = panel;
    // A touch on the panel only sends it away: the buttons it lies over stay untouched.
    auto catcher = std::make_shared<engine::Button>(engine::AtlasManager::PLAIN_WHITE);
    catcher->SetSize(TutorialInstructionView::WIDTH, TutorialInstructionView::HEIGHT);
    catcher->SetAlpha(0);
    panel->AddChild(catcher, -1);
    _subscriptions.push_back(
        catcher->PressEvent.Subscribe([this](engine::Button&) { DismissInstruction(); }));
    panel->ShowAfter(INSTRUCTION_DELAY);
    // On the page: showing the panel stops the panel's own timers.
    _page.Layer.Wait(INSTRUCTION_DELAY + INSTRUCTION_DURATION, [weak] {
        if (auto shown = weak.lock(); shown && shown->IsDisplayed) {
            shown->Hide(false);
        }
    });
}

void EditorMode::DismissInstruction() {
    if (const auto panel = _instruction.lock(); panel && panel->IsDisplayed) {
        panel->Hide(false);
    }
}

bool EditorMode::HandleBackKey() {
    switch (_step) {
        // False leaves the key to the caller while the host's test game is running. The other
        // steps handle it here, and leaving asks first unless the level is already published.
        case EditorStepEnum::TestLevel:
            return false;
        case EditorStepEnum::PublishLevel:
            LeaveForLevelSelection(!_isPublished);
            return true;
        default:
            LeaveForLevelSelection(true);
            return true;
    }
}

void EditorMode::LeaveForLevelSelection(bool askFirst) {
    if (!askFirst) {
        _page.Navigator.GoToPage(PageEnum::LevelSelectionPage, nullptr, GamePageModeEnum::Game, -1,
                                 -1);
        return;
    }
    // Pressing back or the list button again while a message box is open must not stack a second
    // question.
    if (_page.Popups.IsOpen(PopupKindEnum::MessageBox)) {
        return;
    }
    auto box = std::make_shared<UITwoButtonsMessageBox>(
        "confirm_label", LocalisationHelper::Get("leave_editor_text"), 700, 615, 1,
        MESSAGE_TEXT_COLOR);
    _page.Popups.Open(
        box,
        [this](const std::string& code) {
            // Calls itself with false, which takes the direct branch at the top. Another answer
            // just closes the box and the editor goes on.
            if (code == "Yes") {
                LeaveForLevelSelection(false);
            }
        },
        PopupKindEnum::MessageBox);
}

void EditorMode::AddUndoButton() {
    _undoButton = std::make_shared<UIRoundButton>("icon_replay", "Poc");
    // Mirrored: the arrow turns back. Over the next button, clear of the bar and the board.
    _undoButton->GetOverlay()->SetScaleX(-1);
    _undoButton->SetScale(UNDO_BUTTON_SCALE);
    _undoButton->SetPosition(SIDE_BUTTON_X, EDITOR_BUTTONS_Y + UNDO_BUTTON_RISE);
    _subscriptions.push_back(
        _undoButton->Button->ReleaseEvent.Subscribe([this](engine::Button&) { Undo(); }));
    // Dimmed while there is nothing to take back.
    _subscriptions.push_back(_undoButton->ScheduleUpdate([this](float) {
        _undoButton->IsEnabled = CanUndo();
        _undoButton->SetAlpha(_undoButton->IsEnabled ? 1 : DISABLED_ALPHA);
    }));
    _container->AddChild(_undoButton);
}

// Each step has its own history: the painted matrices for the ships, the host's moves for the
// shuffle. In the other steps there is nothing to undo.
bool EditorMode::CanUndo() const {
    return (_step == EditorStepEnum::SetVehiclesMatrix && !_paintHistory.empty()) ||
           (_step == EditorStepEnum::SetPassengersMatrix && !_host.PlayedMoves().empty());
}

void EditorMode::Undo() {
    if (_page.Popups.IsOpen()) {
        return;
    }
    // IsEnabled is only refreshed by the scheduled update, so the history is tested again before
    // back() is called on it, which is undefined on an empty vector.
    if (!CanUndo()) {
        return;
    }
    if (_step == EditorStepEnum::SetVehiclesMatrix) {
        // The history holds whole matrices, each taken before a touch. After three paints it has
        // three entries, and the last one is the board as it was before the third.
        _level->GoalMatrix = std::move(_paintHistory.back());
        _paintHistory.pop_back();
        _painted.RefreshShips();
    } else if (_step == EditorStepEnum::SetPassengersMatrix) {
        _host.UndoShuffleMove();
    }
}

// The bar of the first three steps. The test and publishing steps reset the container without
// calling this, so they show neither button.
void EditorMode::AddBottomBar() {
    auto list = std::make_shared<UIRoundButton>("icon_list", "Poc");
    list->SetPosition(-SIDE_BUTTON_X, EDITOR_BUTTONS_Y);
    _subscriptions.push_back(list->Button->ReleaseEvent.Subscribe(
        [this](engine::Button&) { LeaveForLevelSelection(true); }));
    _container->AddChild(list);
    auto next = std::make_shared<UIRoundButton>("icon_next", "Poc");
    next->SetPosition(SIDE_BUTTON_X, EDITOR_BUTTONS_Y);
    _subscriptions.push_back(next->Button->ReleaseEvent.Subscribe(
        [this](engine::Button&) { EditorNextButton_SignalRelease(); }));
    _container->AddChild(next);
}

// A warning is dropped while a popup is open, so repeated touches on a full board do not pile up
// boxes.
void EditorMode::ShowWarning(const std::string& text) {
    if (_page.Popups.IsOpen(PopupKindEnum::Popup)) {
        return;
    }
    auto box =
        std::make_shared<UIMessageBox>("warning_label", text, 540, 615, 1, MESSAGE_TEXT_COLOR);
    _page.Popups.Open(box, {});
}

// Height comes before width, in the order UIMessageBox takes them. onClose runs whatever code the
// box returns, and may be null when nothing is to follow.
void EditorMode::OpenMessageBox(const std::string& titleKey, const std::string& message,
                                float height, float width, float textScale,
                                std::function<void()> onClose) {
    auto box = std::make_shared<UIMessageBox>(titleKey, message, height, width, textScale,
                                              MESSAGE_TEXT_COLOR);
    _page.Popups.Open(
        box,
        [onClose = std::move(onClose)](const std::string&) {
            if (onClose) {
                onClose();
            }
        },
        PopupKindEnum::MessageBox);
}

// ---- step 1: the size of the board

void EditorMode::Start() {
    _step = EditorStepEnum::SetDimensions;
    AudioManager::PlayMusic(AssetsManager::CurrentTheme().MusicName());
    _sizingView = std::make_shared<::BoardView>(_board, true);
    _sizingView->SetScale(0.75f);
    _sizingView->SetPosition(_sizingView->ColSize, _sizingView->RowSize);
    // Kept apart from _subscriptions because ResetContainer, called a few lines below, clears that
    // list and would end this one at once.
    _dimensionsSubscription = _sizingView->DimensionsChangedEvent.Subscribe(
        [this] { BoardView_DimensionsChangedEvent(); });
    _page.Layer.AddChild(_sizingView);

    ResetContainer();
    ShowInstruction("editor_tutorial_board_size");
    AddBottomBar();
    _centerBox = MessageBoxPanel(410, 130);
    _centerBox->SetY(EDITOR_BUTTONS_Y);
    _container->AddChild(_centerBox);
    _boardSizeLabel = std::make_shared<UIShadowedLabel>();
    _boardSizeLabel->SetColor(SIZE_LABEL_COLOR);
    _boardSizeLabel->SetText(BoardSizeText(_board.NbCols, _board.NbRows));
    // Placed on the box and added after it, so that the text lies over the panel.
    _boardSizeLabel->SetY(EDITOR_BUTTONS_Y + 4);
    _container->AddChild(_boardSizeLabel);
    SettlePendingPost();
}

void EditorMode::SettlePendingPost() {
    // Settling compares with what the service holds for this player, so it needs both a connection
    // and a registered player. Otherwise the remembered posts wait for a later editor.
    if (!IsOnline() || !UserDataManager::IsPlayerRegistered()) {
        return;
    }
    _pendingPosts = std::make_unique<PendingPostCheck>(
        _client, [this](const std::string& identity, const LevelPublication::SettledPost& settled) {
            if (settled.State == LevelPublication::PendingPostState::Online) {
                OpenMessageBox("info_label",
                               LocalisationHelper::Get("pending_post_online") + " " +
                                   std::to_string(settled.Number),
                               700, 650, 1, nullptr);
                return;
            }
            if (_page.Popups.IsOpen(PopupKindEnum::MessageBox)) {
                return;  // the next editor asks
            }
            auto box = std::make_shared<UITwoButtonsMessageBox>(
                "info_label", LocalisationHelper::Get("pending_post_not_stored"), 760, 650, 1,
                MESSAGE_TEXT_COLOR);
            _page.Popups.Open(
                box,
                [this, identity](const std::string& code) {
                    // Yes sends the level again. Any other answer forgets it for good, so the
                    // creator is not asked about it a second time.
                    if (code == "Yes") {
                        RepostPendingLevel(identity);
                    } else {
                        LevelPublication::ForgetPendingPost(identity);
                    }
                },
                PopupKindEnum::MessageBox);
        });
    _pendingPosts->Start();
}

void EditorMode::RepostPendingLevel(const std::string& identity) {
    const std::optional<ChallengeLevel> level = LevelPublication::PendingPostLevel(identity);
    // Without a stored level there is nothing to send, and the entry is dropped so that it does
    // not come up again.
    if (!level) {
        LevelPublication::ForgetPendingPost(identity);
        return;
    }
    // The ticket it held back is this post's own.
    if (const std::string refusal = LevelPublication::RefusalText(*level, {}); !refusal.empty()) {
        OpenMessageBox("error_label", refusal, 540, 615, 1, nullptr);
        return;
    }
    // From here the normal posting path works on the remembered level instead of the one being
    // edited. _isRepost makes a failure end in a plain message, since the editor is not at its
    // publishing form.
    _posted = std::make_shared<ChallengeLevel>(*level);
    _isRepost = true;
    Post();
}

void EditorMode::Post() {
    // Remembered before it is sent: if the answer never arrives, the record is what allows the
    // post to be settled later. _isPosting then covers the time until an outcome is known.
    LevelPublication::RememberPendingPost(*_posted);
    _isPosting = true;
    _sendingNotice.Show(_page.Layer, "sending_level_label");
    AwaitPost([this](NetworkManager& client) {
        client.ClearLastReturnedValue();
        client.PostNewLevel(*_posted);
    });
}

void EditorMode::BoardView_DimensionsChangedEvent() {
    if (_boardSizeLabel && _sizingView) {
        _boardSizeLabel->SetText(BoardSizeText(_sizingView->NbCols, _sizingView->NbRows));
    }
}

void EditorMode::EditorNextButton_SignalRelease() {
    // The button can still be reached under a popup, so an open one blocks the change of step.
    if (_page.Popups.IsOpen()) {
        return;
    }
    // The ship and shuffle steps go on only when their validation passes; a failed one has already
    // shown its warning and leaves _step as it is.
    switch (_step) {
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

// ---- step 2: the ships

void EditorMode::StartSettingVehiclesMatrix() {
    _step = EditorStepEnum::SetVehiclesMatrix;
    // The chosen size has to be read before the sizing view is released below; the defaults stand
    // in when there is no such view.
    const int nbRows = _sizingView ? _sizingView->NbRows : Config::DEFAULT_NB_ROWS;
    const int nbCols = _sizingView ? _sizingView->NbCols : Config::DEFAULT_NB_COLS;
    _dimensionsSubscription.Cancel();
    _boardSizeLabel.reset();
    if (_sizingView) {
        _sizingView->RemoveFromParent();
        _sizingView.reset();
    }
    // Both matrices and the board must have the same size, and the views are built from them, so
    // all three are replaced before Build. Ships painted earlier are lost.
    _level->GoalMatrix = ItemMatrix<Vehicle>(nbRows, nbCols);
    _level->StartMatrix = ItemMatrix<Passenger>(nbRows, nbCols);
    _board = Board(nbRows, nbCols);
    _painted = LevelBoardViews::Build(_board, *_level, _page.Layer);

    ResetContainer();
    ShowInstruction("editor_tutorial_place_ships");
    AddBottomBar();
    _centerBox = MessageBoxPanel(EDITOR_BOX_WIDTH, EDITOR_BOX_HEIGHT);
    _centerBox->SetPosition(-80, EDITOR_BUTTONS_Y);
    _container->AddChild(_centerBox);
    // Picks the starting tool by its place in the catalogue, so reordering the catalogue changes
    // it, and at() throws when there are fewer than five tools.
    _currentTool = AssetsManager::EditorToolsCollection.at(4);
    _toolButton = std::make_shared<EditorToolButton>(*_currentTool, 100, 100);
    PlaceToolButton();
    _container->AddChild(_toolButton);
    // The picture's own button lies under a larger one that takes the touches.
    auto invisible = std::make_shared<engine::Button>(engine::AtlasManager::PLAIN_WHITE);
    invisible->SetSize(220, 160);
    invisible->SetAlpha(0);
    invisible->SetPosition(-80, EDITOR_BUTTONS_Y + 20);
    _subscriptions.push_back(
        invisible->ReleaseEvent.Subscribe([this](engine::Button&) { DisplayEditorToolbox(); }));
    _container->AddChild(invisible);
    _toolboxButton = std::make_shared<UIRoundButton>("icon_toolbox", "Poc");
    _toolboxButton->SetPosition(120, EDITOR_BUTTONS_Y);
    _subscriptions.push_back(_toolboxButton->Button->ReleaseEvent.Subscribe(
        [this](engine::Button&) { DisplayEditorToolbox(); }));
    _container->AddChild(_toolboxButton);
    // Older entries could have another board size than the new matrix, so undo starts from
    // nothing.
    _paintHistory.clear();
    AddUndoButton();
}

void EditorMode::DisplayEditorToolbox() {
    // The same buttons open and close the toolbox: a press while it is shown dismisses it and
    // stops there.
    if (_toolbox) {
        _page.Popups.Dismiss(*_toolbox);
        _toolbox.reset();
        return;
    }
    if (_page.Popups.IsOpen() || _step != EditorStepEnum::SetVehiclesMatrix) {
        return;
    }
    _toolbox = std::make_shared<EditorToolboxView>();
    _page.Popups.Open(_toolbox, [this](const std::string& code) {
        _toolbox.reset();
        // A tool is returned as its one trait character. Codes of any other length leave the
        // current tool unchanged, and an empty one is never indexed.
        if (code.size() == 1) {
            SetCurrentTool(EditorTool(code[0]));
        }
    });
}

void EditorMode::SetCurrentTool(const EditorTool& tool) {
    _currentTool = tool;
    // The tool can be set without a button to show it. With one, the place is worked out again
    // because ships and other pictures sit at different heights.
    if (_toolButton) {
        _toolButton->SetTool(tool);
        PlaceToolButton();
    }
}

void EditorMode::PlaceToolButton() {
    // A ship is drawn low in its control: the control stands above the box's centre. The other
    // pictures stand above their own centre and would cross the box's top edge from there:
    // they go to the box's centre (the box stays where it is).
    const bool isShip = _currentTool && _currentTool->Type == EditorToolTypeEnum::Color;
    _toolButton->SetPosition(-80, isShip ? EDITOR_BUTTONS_Y + SHIP_TOOL_RISE
                                         : EDITOR_BUTTONS_Y - EditorToolButton::PICTURE_RAISE);
}

bool EditorMode::HandleTouch(const engine::Touch& touch) {
    ::BoardView* view = _painted.BoardView.get();
    if (_step != EditorStepEnum::SetVehiclesMatrix || _page.Popups.IsOpen() || view == nullptr ||
        !_currentTool) {
        return false;
    }
    // Touches arrive in stage coordinates and the board is placed in the layer, so the point is
    // converted first. A touch beside the squares has no square and is left to others.
    const auto square = view->SquareAt(_page.Layer.StageToLocal(touch.position));
    if (!square) {
        return false;
    }
    // Paint changes the matrix in place, so the copy has to be taken before it.
    _paintHistory.push_back(_level->GoalMatrix);
    switch (EditorRules::Paint(_level->GoalMatrix, square->Row, square->Col, *_currentTool)) {
        // The erase is counted for the achievement at once, and undoing it later does not lower
        // the count.
        case EditorRules::PaintResult::Erased:
            UserDataManager::IncrementNbVehicleEraseInEditor();
            AchievementsManager::CheckForEraserAchievement();
            break;
        case EditorRules::PaintResult::TooManyVehicles:
            // A refused ship must not leave an undo step behind, or the next undo would seem to do
            // nothing.
            _paintHistory.pop_back();
            ShowWarning(EditorRules::WarningText(EditorRules::EditorWarning::TooManyVehicles));
            break;
        case EditorRules::PaintResult::Painted:
            break;
    }
    _painted.RefreshShips();
    // Painting never starts a slide.
    return false;
}

bool EditorMode::ValidateVehicleMatrix() {
    const EditorRules::EditorWarning warning =
        EditorRules::ValidateVehicleMatrix(_level->GoalMatrix);
    if (warning == EditorRules::EditorWarning::None) {
        return true;
    }
    ShowWarning(EditorRules::WarningText(warning));
    return false;
}

// ---- step 3: the shuffle

void EditorMode::StartSettingPassengersMatrix() {
    _step = EditorStepEnum::SetPassengersMatrix;
    // The aliens are derived from the painted ships and start in their solved places; the
    // creator's slides then move them away from there.
    _level->StartMatrix = EditorRules::SolvedPassengerMatrix(_level->GoalMatrix);
    // Hands the painted views to the host and leaves an empty set here. From now on the host owns
    // the board on screen, and HandleTouch finds no view to paint on.
    _host.PlayShuffle(std::exchange(_painted, {}));

    ResetContainer();
    ShowInstruction("editor_tutorial_move_aliens");
    AddBottomBar();
    _paintHistory.clear();
    AddUndoButton();
}

bool EditorMode::ValidateShuffleMove(const Move& move, const Board& board, int nbMoves) {
    // Asked with the position before the move and the number of moves already made. A move into a
    // black hole is refused without a word; one over the limit also shows a warning.
    switch (EditorRules::CheckShuffleMove(board.Matrix, _level->GoalMatrix, move, nbMoves)) {
        case EditorRules::ShuffleVerdict::Allowed:
            return true;
        case EditorRules::ShuffleVerdict::FallsIntoBlackhole:
            return false;
        case EditorRules::ShuffleVerdict::TooManyMoves:
            ShowWarning(EditorRules::WarningText(EditorRules::EditorWarning::TooManyMoves));
            return false;
    }
    return false;
}

bool EditorMode::ValidatePassengerMatrix() {
    // Judges the board and moves the host has played, since the level's own start matrix still
    // holds the solved position at this point.
    const EditorRules::EditorWarning warning = EditorRules::ValidatePassengerMatrix(
        _host.PlayedBoard().Matrix, _level->GoalMatrix, _host.PlayedMoves());
    if (warning == EditorRules::EditorWarning::None) {
        return true;
    }
    ShowWarning(EditorRules::WarningText(warning));
    return false;
}

// ---- step 4: the test

void EditorMode::StartTestingLevel() {
    Level& level = *_level;
    // This method also runs when the creator restarts from the publishing form. The host's board
    // then shows the end of a test game, so the start matrix is taken only when coming from the
    // shuffle.
    if (_step == EditorStepEnum::SetPassengersMatrix) {
        // The shuffled position is the start; the shuffle, reversed, its first solution.
        level.StartMatrix = _host.PlayedBoard().Matrix;
    }
    _step = EditorStepEnum::TestLevel;
    // Filled on the first test only. On a restart the host's moves are those of the last test and
    // no longer the shuffle, so the solution already held is kept. The length is stored to tell
    // later whether a test beat it.
    if (level.Solution.NbMoves() == 0) {
        level.Solution = Solution(
            EditorRules::FirstSolution(level.StartMatrix, level.GoalMatrix, _host.PlayedMoves()));
        _shuffleSolutionLength = level.Solution.NbMoves();
    }
    // The level to post gets its copies now, before the test game starts, and again after each
    // restart.
    _posted->GoalMatrix = level.GoalMatrix;
    _posted->StartMatrix = level.StartMatrix;
    _posted->Solution = level.Solution;
    _posted->WorldID = AssetsManager::CurrentWorld ? AssetsManager::CurrentWorld->ID : 0;

    _host.PlayTest();
    _page.Layer.Wait(1, [] { SocialManager::TakeScreenshot(); });

    ResetContainer();
    ShowInstruction("editor_tutorial_test_level");
}

void EditorMode::AddTestButtons() {
    _publishButton = std::make_shared<UIRoundButton>("icon_create_ticket", "Poc");
    // The build ticket that publishing spends.
    _publishButton->AddCost(1);
    _publishButton->SetPosition(SIDE_BUTTON_X, GamePageLayout::BOTTOM_BAR_Y);
    // Button and subscription live outside the container, so ResetContainer removes neither. The
    // handler therefore checks for itself that a test is running and that no popup lies over the
    // page.
    _publishPressed = _publishButton->Button->ReleaseEvent.Subscribe([this](engine::Button&) {
        if (_publishButton && _publishButton->IsEnabled && _host.IsTestActive() &&
            !_page.Popups.IsOpen()) {
            StartPublishingLevel();
        }
    });
    _page.Layer.AddChild(_publishButton);
}

// ---- step 5: publishing

void EditorMode::StartPublishingLevel() {
    _step = EditorStepEnum::PublishLevel;
    _host.StopPlaying();
    ResetContainer();
    // Facts and result are read after StopPlaying, so a host has to keep them once its board is
    // gone.
    PlayedGameFacts facts = _host.PlayedFacts();
    // The creator does not rate a level of their own.
    facts.IsPlayerAllowedToRate = false;
    auto summary = std::make_shared<LevelResultSummaryView>(_level, _host.EndedGameResult(), facts,
                                                            false, true, true);
    AnnotatePublishingForm(*summary);
    _page.Popups.Open(summary, [this](const std::string& code) { HandleResultCode(code); });
}

void EditorMode::AnnotatePublishingForm(LevelResultSummaryView& form) const {
    // If the shuffle gave a solution of 7 moves and a test brought it down to 5, the form says so.
    // Equal lengths show no note.
    if (_level->Solution.NbMoves() < _shuffleSolutionLength) {
        form.ShowPublishingNote("shorter_solution_found");
    }
}

void EditorMode::HandleResultCode(const std::string& code) {
    if (code == LevelResultSummaryView::PUBLISH_LEVEL_RETURN_CODE) {
        PublishLevel();
    } else if (code == LevelResultSummaryView::LEVEL_SELECT_RETURN_CODE) {
        LeaveForLevelSelection(false);
    } else if (code == LevelResultSummaryView::RESTART_RETURN_CODE) {
        // Plays the same start position again; the shuffle is not repeated.
        StartTestingLevel();
    } else {
        DebugHelper::LogError("unkown return code : " + code);
    }
}

void EditorMode::PublishLevel() {
    // Only one request of this page may run at a time, so a second press on publish while one is
    // pending is logged and ignored.
    if (_requests.IsAwaiting()) {
        DebugHelper::LogWarning("PublishLevel: a request of this page is still running");
        return;
    }
    const std::vector<std::string> problems = LevelPublication::PrepareForPost(*_level, *_posted);
    // Looked up before any refusal: an earlier post of this level may have been stored although
    // its answer was lost. Its number is then shown and nothing is sent.
    if (const std::optional<int> number = LevelPublication::NumberFoundOnline(*_posted)) {
        ShowPublished(*number);
        return;
    }
    for (const std::string& problem : problems) {
        DebugHelper::LogError("PublishLevel: " + problem);
    }
    if (const std::string refusal = LevelPublication::RefusalText(*_posted, problems);
        !refusal.empty()) {
        // Once the creator has read the reason, the form comes back, so the level stays at hand
        // for another try.
        OpenMessageBox("error_label", refusal, 540, 615, 1, [this] { ReopenPublishingForm(); });
        return;
    }
    if (!IsOnline()) {
        if (_page.Popups.IsOpen(PopupKindEnum::Popup)) {
            return;
        }
        OpenMessageBox("error_label", LocalisationHelper::Get("error_no_internet_create"), 540, 615,
                       1, [this] { ReopenPublishingForm(); });
        return;
    }
    Post();
}

void EditorMode::AwaitPost(const std::function<void(NetworkManager&)>& send) {
    // The three handlers stand for an answer, an error and a timeout. A refused client version
    // arrives as an ordinary answer, so the first handler has to sort it out before reading a
    // level number.
    _requests.Await(ServerMethodEnum::PostLevel,
                    {[this](const std::string& value) {
                         if (!ServiceAnswerText::IsClientVersionRefused(value)) {
                             HandleLevelPostedSuccessfully(value);
                             return;
                         }
                         _sendingNotice.Hide();
                         // The exchange clears the flag and reports the failure at most once; the
                         // destructor then no longer counts the post as abandoned. The argument
                         // true marks it as refused, so it cannot be online.
                         if (std::exchange(_isPosting, false)) {
                             LevelPublication::PostFailed(true);
                         }
                         ServiceAnswerText::ShowClientVersionRefusal(_page.Popups, [this] {
                             UserDataManager::StateLevelSelectionSelectedTab =
                                 LevelSelectTabEnum::Campaign;
                             LeaveForLevelSelection(false);
                         });
                     },
                     [this](const std::string& message) {
                         HandlePostLevelFailure(ServiceAnswerText::OfError(message),
                                                NetworkManager::IsRefusal(message));
                     },
                     [this] { HandlePostLevelFailure(LocalisationHelper::Get("timeout"), false); }},
                    send);
}

void EditorMode::HandlePostLevelFailure(const std::string& message, bool refused) {
    _sendingNotice.Hide();
    // Unless the service refused it, the level may be online: it stays remembered until settled,
    // by the creator's retry (the service answers a level posted again with its number) or later
    // against the creator's list.
    if (std::exchange(_isPosting, false)) {
        LevelPublication::PostFailed(refused);
    }
    // A repost starts from the size step, where there is no publishing form to return to, so its
    // message has no follow-up.
    if (std::exchange(_isRepost, false)) {
        OpenMessageBox("error_label", message, 750, 700, 0.7f, nullptr);
        return;
    }
    OpenMessageBox("error_label", message, 750, 700, 0.7f, [this] { ReopenPublishingForm(); });
}

void EditorMode::ReopenPublishingForm() {
    // A look at the creator's list may have found the level online meanwhile.
    if (const std::optional<int> number = LevelPublication::NumberFoundOnline(*_posted)) {
        ShowPublished(*number);
        return;
    }
    // The level is kept: the publishing form comes back, and its publish button tries again.
    if (!_page.Popups.IsOpen(PopupKindEnum::Popup)) {
        StartPublishingLevel();
    }
}

void EditorMode::HandleLevelPostedSuccessfully(const std::string& json) {
    _sendingNotice.Hide();
    const std::optional<int> number = LevelPublication::AcceptPostAnswer(json);
    // An answer without a number does not prove that the level was rejected, so it is handled as a
    // failure that is not a refusal, and the post stays open to be settled.
    if (!number) {
        DebugHelper::LogError("PostLevel: the answer is no level number: " + json);
        HandlePostLevelFailure(LocalisationHelper::Get("publish_error_text"), false);
        return;
    }
    ShowPublished(*number);
}

void EditorMode::ShowPublished(int number) {
    // The outcome is known, so leaving the page now must not report an abandoned post.
    _isPosting = false;
    engine::Node& layer = _page.Layer;
    layer.AddChild(std::make_shared<engine::Sprite>("textured_popup_background"));
    auto text =
        std::make_shared<UIHtmlLabel>("publish_successful_text", " " + std::to_string(number), 520);
    text->SetY(250);
    layer.AddChild(text);
    _level->Number = number;
    // In the publishing step the back key now leaves without asking.
    _isPublished = true;
    _isRepost = false;
    auto list = std::make_shared<UIRoundButton>("icon_list", "Poc");
    list->SetPosition(-125, -300);
    _subscriptions.push_back(list->Button->ReleaseEvent.Subscribe([this](engine::Button&) {
        // The tab and sub-tab are chosen before the page changes, so that the selection page can
        // open on the creator's own challenges.
        UserDataManager::StateLevelSelectionChallengeLevelsSelectedSubTab =
            ChallengeLevelsSortingEnum::MyCreatedChallenges;
        UserDataManager::StateLevelSelectionSelectedTab = LevelSelectTabEnum::Challenge;
        _page.Navigator.GoToPage(PageEnum::LevelSelectionPage, nullptr, GamePageModeEnum::Game, -1,
                                 -1);
    }));
    layer.AddChild(list);
}
