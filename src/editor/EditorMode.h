#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/EditorTool.h"
#include "editor/EditorHost.h"
#include "editor/EditorStepEnum.h"
#include "editor/PageParts.h"
#include "engine/Subscription.h"
#include "model/Board.h"
#include "model/ChallengeLevel.h"
#include "model/Move.h"
#include "network/ServerRequests.h"
#include "ui/SendingNotice.h"
#include "ui/UIRoundButton.h"
#include "ui/UIShadowedLabel.h"
#include "views/BoardView.h"
#include "views/LevelBoardViews.h"

class EditorToolButton;
class EditorToolboxView;
class TutorialInstructionView;
class LevelResultSummaryView;
class PendingPostCheck;

// The game page's editor mode: the five steps of making a level (its size, its ships, the
// shuffle of its aliens, a test game, its publication), on the page that hosts it. The mode owns
// the level being made, its board views while it is sized and painted, and its requests; the page
// plays the shuffle and the test on it.
class EditorMode {
public:
    EditorMode(PageParts page, EditorHost& host, std::shared_ptr<Level> level,
               NetworkManager* client);
    ~EditorMode();
    EditorMode(const EditorMode&) = delete;
    EditorMode& operator=(const EditorMode&) = delete;

    // Step 1, when the page is created.
    void Start();

    // ---- what the page asks of its mode
    // Step 3: the creator's moves shuffle the solved aliens.
    bool IsShuffling() const { return _step == EditorStepEnum::SetPassengersMatrix; }
    bool IsTesting() const { return _step == EditorStepEnum::TestLevel; }
    bool IsPublished() const { return _isPublished; }
    // The step's instruction covers the board's top row: the creator's first touch sends it away.
    void DismissInstruction();
    // The back key, when no popup took it: true when the mode acted on it (leaving, as the list
    // button does); the test step leaves it to the page's pause.
    bool HandleBackKey();
    // With the question first (askFirst: the level being made is lost), else at once.
    void LeaveForLevelSelection(bool askFirst);
    // The last painted cell, or the last shuffle move, taken back; nothing when there is none.
    void Undo();
    // A touch on the board while no game runs (painting ships); true when the mode takes it.
    bool HandleTouch(const engine::Touch& touch);
    // The editor's own rules on a shuffle move; false (having said why) when it is refused.
    bool ValidateShuffleMove(const Move& move, const Board& board, int nbMoves);
    // The test step's publish button, once the page has built its views.
    void AddTestButtons();
    // The publishing form tells when a test found a shorter solution than the shuffle's.
    void AnnotatePublishingForm(LevelResultSummaryView& form) const;
    // The result summary of a test game, or of the publishing step, closed with this code.
    void HandleResultCode(const std::string& code);

    // ---- the steps
    void EditorNextButton_SignalRelease();
    void StartSettingVehiclesMatrix();
    bool ValidateVehicleMatrix();
    void StartSettingPassengersMatrix();
    bool ValidatePassengerMatrix();
    void StartTestingLevel();
    void StartPublishingLevel();
    void PublishLevel();
    void DisplayEditorToolbox();
    void SetCurrentTool(const EditorTool& tool);

    // What tests look at.
    EditorStepEnum EditorStep() const { return _step; }
    const std::optional<EditorTool>& CurrentTool() const { return _currentTool; }
    bool IsEditorToolboxOpened() const { return _toolbox != nullptr; }
    const std::shared_ptr<engine::Node>& EditorContainer() const { return _container; }
    const std::shared_ptr<UIShadowedLabel>& EditorBoardSizeLabel() const { return _boardSizeLabel; }
    const std::shared_ptr<UIRoundButton>& GetPublishButton() const { return _publishButton; }
    const std::shared_ptr<UIRoundButton>& GetUndoButton() const { return _undoButton; }
    // The level as it is posted.
    const std::shared_ptr<ChallengeLevel>& PostedLevel() const { return _posted; }
    // The board being sized or painted; none in the other steps.
    ::BoardView* EditedBoardView() const;
    bool IsShowingSendingNotice() const { return _sendingNotice.IsShown(); }

private:
    bool IsOnline() const;
    // Posts the level by send: its answer comes to the two handlers below.
    void AwaitPost(const std::function<void(NetworkManager&)>& send);
    void HandleLevelPostedSuccessfully(const std::string& json);
    void ShowPublished(int number);
    // The message is ready to show; refused when the service answered and stored nothing.
    void HandlePostLevelFailure(const std::string& message, bool refused);
    void ShowInstruction(const std::string& key);
    void ResetContainer();
    void AddBottomBar();
    void ShowWarning(const std::string& text);
    void OpenMessageBox(const std::string& titleKey, const std::string& message, float height,
                        float width, float textScale, std::function<void()> onClose);
    void ReopenPublishingForm();
    void SettlePendingPost();
    // Posts a remembered level that never reached the service.
    void RepostPendingLevel(const std::string& identity);
    void Post();
    void BoardView_DimensionsChangedEvent();
    void AddUndoButton();
    void PlaceToolButton();
    bool CanUndo() const;

    PageParts _page;
    EditorHost& _host;
    const std::shared_ptr<Level> _level;
    NetworkManager* _client;
    ServerRequests _requests;
    SendingNotice _sendingNotice;
    // The board of the sizing and painting steps, and its views there.
    Board _board;
    std::shared_ptr<::BoardView> _sizingView;
    LevelBoardViews _painted;
    EditorStepEnum _step = EditorStepEnum::SetDimensions;
    std::shared_ptr<ChallengeLevel> _posted;
    std::shared_ptr<engine::Node> _container;
    std::weak_ptr<TutorialInstructionView> _instruction;
    std::shared_ptr<engine::Node> _centerBox;
    std::shared_ptr<UIShadowedLabel> _boardSizeLabel;
    std::optional<EditorTool> _currentTool;
    std::shared_ptr<EditorToolButton> _toolButton;
    std::shared_ptr<UIRoundButton> _toolboxButton;
    std::shared_ptr<EditorToolboxView> _toolbox;
    std::shared_ptr<UIRoundButton> _publishButton;
    std::shared_ptr<UIRoundButton> _undoButton;
    // The ship layouts before each painted cell, the last one last.
    std::vector<ItemMatrix<Vehicle>> _paintHistory;
    // The length of the way back the shuffle gave; a shorter solution came from a test.
    int _shuffleSolutionLength = 0;
    bool _isPublished = false;
    // The post running is the remembered level of an earlier run, not this editor's.
    bool _isRepost = false;
    bool _isPosting = false;
    std::unique_ptr<PendingPostCheck> _pendingPosts;
    std::vector<engine::Subscription> _subscriptions;
    engine::Subscription _dimensionsSubscription;
    engine::Subscription _publishPressed;
};
