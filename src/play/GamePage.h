#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/EditorHost.h"
#include "editor/EditorMode.h"
#include "editor/PreviewMode.h"
#include "engine/Sprite.h"
#include "engine/Subscription.h"
#include "model/Board.h"
#include "model/CampaignLevel.h"
#include "model/ChallengeLevel.h"
#include "model/Level.h"
#include "network/ServerMethodEnum.h"
#include "network/ServerRequests.h"
#include "play/GameHost.h"
#include "play/HintButton.h"
#include "play/ScoreBoxView.h"
#include "play/SlideGesture.h"
#include "tutorial/TutorialHost.h"
#include "tutorial/TutorialLesson.h"
#include "ui/BasePage.h"
#include "ui/GamePageModeEnum.h"
#include "ui/PictureBackdrop.h"
#include "ui/SendingNotice.h"
#include "ui/UIRoundButton.h"
#include "ui/UIShadowedLabel.h"
#include "views/BoardView.h"
#include "views/GamePageLayout.h"
#include "views/LevelBoardViews.h"
#include "views/PassengerMatrixView.h"
#include "views/VehicleMatrixView.h"

class BasePopup;
class NetworkManager;
class TutorialInstructionView;

// The page on which a level is played: the board and its views, the score box, the pause, hint
// and teleport buttons, the gestures that make moves, and what follows the end of a game. The
// editor and preview modes (editor/) and the tutorial lessons (tutorial/) build on it through
// their host interfaces.
class GamePage : public BasePage, public GameHost, public TutorialHost, public EditorHost {
public:
    static constexpr float BOARD_Y = GamePageLayout::BOARD_Y;
    static constexpr float BOTTOM_BAR_Y = GamePageLayout::BOTTOM_BAR_Y;
    static constexpr float TELEPORT_BUTTON_Y = -420;
    static constexpr float TELEPORT_BUTTON_SCALE = 0.8f;
    // The least room between the teleport button and the board's frame or the score box.
    static constexpr float TELEPORT_BUTTON_MARGIN = 4;

    // A missing level fails with "this.Level is null", a level of another class with "unkown
    // level type". restartCount is the number of restarts of this level so far (0 or less for a
    // fresh start); tutorialID above 0 makes the level play that tutorial.
    GamePage(std::shared_ptr<::Level> level, GamePageModeEnum mode, NetworkManager* networkManager,
             int tutorialID, int restartCount);
    ~GamePage() override;

    void Create() override;
    void Destroy() override;
    void OnResized() override;

    // GameHost
    ::Level& GetLevel() override { return *Level; }
    LevelTypeEnum GetLevelType() const override { return LevelType; }
    World* GetCurrentWorld() override;
    bool PublishSolution(ChallengeLevel& level) override;

    // TutorialHost
    engine::Node& TutorialLayer() override { return *this; }
    void SetTutorialGameActive(bool active) override;
    std::optional<engine::Vec2> FirstSquareOfRow(int row) const override;
    std::optional<engine::Vec2> FirstSquareOfCol(int col) const override;
    engine::Vec2 BoardViewPosition() const override;
    engine::Vec2 CellSize() const override;
    void ShowLevelResultAfterEpilogue() override { DisplayLevelResult(false); }

    // EditorHost (GamePageModes.cpp)
    void PlayShuffle(LevelBoardViews painted) override;
    bool UndoShuffleMove() override;
    const ::Board& PlayedBoard() const override { return *Board; }
    void PlayTest() override;
    bool IsTestActive() const override { return _isGameActive; }
    void StopPlaying() override;
    const std::vector<Move>& PlayedMoves() const override;
    std::optional<LevelResult> EndedGameResult() const override;
    PlayedGameFacts PlayedFacts() const override;

    // ---- the page
    void BuildViews();
    void BuildScoreBoxView();
    void UpdateScoreBox();
    void HandlePauseButton();
    void HandleUpdate();
    void StartPlaying();
    void Restart();
    void DisplayLevelResult(bool hasLostBeforeTheEnd);
    void DoWinAnimation();
    void GoToNextLevel(std::shared_ptr<CampaignLevel> nextLevel);
    void GoBackToLevelSelectPage();
    void HandlePublishSolutionResponse(const std::string& response);
    bool IsGameActive() const { return _isGameActive; }
    void SetIsGameActive(bool active);
    // The board takes the player's moves: the game is active and running, its aliens are on
    // the board and no popup or message box covers it.
    bool CanPlayerMove() const;

    // ---- gestures and moves
    bool OnTouchBegan(const engine::Touch& touch) override;
    void OnTouchMoved(const engine::Touch& touch) override;
    void OnTouchEnded(const engine::Touch& touch) override;
    void OnTouchCancelled(const engine::Touch& touch) override;
    void HandleSlide(DirectionEnum direction, int rowOrColIndex);
    void ResetSliding();
    bool ValidateMove(const Move& move);
    bool IsMoveInAnEmptyRowOrCol(const Move& move) const;
    void StartMove();
    // With no button when the hint replay teleports.
    void TeleportButtonReleased(engine::Button* button);
    bool IsAPassengerOnATeleport() const;
    void AllowTeleport();
    void DisallowTeleport();
    bool HasPassengerFallenIntoBlackhole() const;
    bool CheckForCouplesMatches() const;
    bool CheckForLevelResolution();
    void DoMoveSoundEffect(const Move& move, bool isEndingGame);
    void HighlightRow(int row, int col);
    void HighlightCol(int col, int row);
    void RemoveHighlightRow();
    void RemoveHighlightCol();

    // ---- hints
    void HandleHintButtonSignalRelease(engine::Button& button);
    void UseHint();
    void AutoPlayHintMoves(std::vector<Move> moves, bool isFirstMove);
    void AutoPlayHintMoveList(std::vector<Move> moves);
    void EndDisplayHint();
    void CheckIfHintHasBeenBoughtForCurrentMove();
    void DisplayHint(const Move& move);
    void HideHint();

    // ---- tutorials
    // The lesson of a tutorial level; none on other levels.
    TutorialLesson* Tutorial() const { return _tutorial.get(); }
    // Before the page is left or restarted.
    void UnloadLastTutorialAtlas();
    void PreloadTutorialAtlas();
    // A hint used during the lesson's hint step: the arrows of the next step's move.
    void ShowTutorialHint(float delayBeforeExplanation);

    // The page's own level and board, for its whole life: views and rules may hold references
    // into them. A board of another size is the same board given new contents.
    const std::shared_ptr<::Level> Level;
    // The challenge level whose solution is being published.
    std::shared_ptr<::ChallengeLevel> ChallengeLevel;
    LevelTypeEnum LevelType = LevelTypeEnum::Campaign;
    const std::unique_ptr<::Board> Board;
    ItemMatrix<Vehicle>& VehicleMatrix() const { return Level->GoalMatrix; }
    ItemMatrix<Passenger>& PassengerMatrix() const { return Level->StartMatrix; }

    std::shared_ptr<::BoardView> BoardView;
    std::shared_ptr<::VehicleMatrixView> AccessoryMatrixView;
    std::shared_ptr<::PassengerMatrixView> PassengerMatrixView;
    std::shared_ptr<::VehicleMatrixView> VehicleMatrixView;

    // The editor or preview mode of the page, none in play.
    EditorMode* Editor() const { return _editor.get(); }
    PreviewMode* Preview() const { return _preview.get(); }

    // What tests and the headless flows look at.
    GamePageModeEnum Mode() const { return _mode; }
    bool IsPopupDisplayed() const { return Popups().IsOpen(PopupKindEnum::Popup); }
    bool IsMessageBoxDisplayed() const { return Popups().IsOpen(PopupKindEnum::MessageBox); }
    bool IsDisplayingHint() const { return _isDisplayingHint; }
    bool IsHighlightingRow() const { return _isHighlightingRow; }
    bool IsHighlightingCol() const { return _isHighlightingCol; }
    const std::shared_ptr<engine::Node>& HintContainer() const { return _hintContainer; }
    const std::shared_ptr<::HintButton>& GetHintButton() const { return _hintButton; }
    const std::shared_ptr<UIRoundButton>& GetPauseButton() const { return _pauseButton; }
    const std::shared_ptr<UIRoundButton>& GetTeleportButton() const { return _teleportButton; }
    const std::shared_ptr<PictureBackdrop>& Backdrop() const { return _backdrop; }
    // The summary, or the editor's toolbox or warning, open on top; message boxes aside.
    std::shared_ptr<BasePopup> GetOpenPopup() const { return Popups().Top(PopupKindEnum::Popup); }
    // The request of this page whose answer it waits for, if any.
    std::optional<ServerMethodEnum> AwaitedAnswer() const { return _requests.LastAwaited(); }
    bool IsShowingSendingSolution() const { return _sendingNotice.IsShown(); }

private:
    // Starts a request of this page by send; only its outcome reaches the page, in the three
    // handlers below.
    void Await(ServerMethodEnum method, const std::function<void(NetworkManager&)>& send);
    void HandleServerAnswer(ServerMethodEnum method, const std::string& value);
    void HandleServerTimeOut(ServerMethodEnum method);
    void HandleServerError(ServerMethodEnum method, const std::string& errorMessage);
    void SendSolution();
    // The end of a publication: the sending notice goes and the result shows.
    void EndPublication(bool isAccepted);
    // A restart that brought no level: the summary it came from comes back, or the game goes on.
    void HandleRestartFailure(const std::string& message);
    // Opens a popup over the page; onClose receives its return code ("" when it has none).
    void OpenPopup(std::shared_ptr<BasePopup> popup,
                   std::function<void(const std::string&)> onClose,
                   PopupKindEnum kind = PopupKindEnum::Popup);
    void OpenMessageBox(const std::string& titleKey, const std::string& message, float height,
                        float width, float textScale, std::function<void()> onClose);
    void GoToLevelSelection();
    // What the modes draw on and go through.
    PageParts Parts() { return {*this, Popups(), Navigator()}; }
    // The board's views, taken as the page's own, and the page's buttons around them.
    void ShowBoard(LevelBoardViews views);
    void FillBoardFromStartMatrix();
    void RecordMove(const Move& move);
    void AfterSlide(const Move& move);
    std::shared_ptr<CampaignLevel> NextCampaignLevel() const;
    bool IsTutorialLevel(int tutorialID) const;
    void FadeButtons(bool active);
    void FadeButton(UIRoundButton& button, bool active);
    void ShakeNode(engine::Node& node, float degrees);
    float TeleportButtonHiddenX() const;
    void PlaceTeleportButton();
    // The highlight squares of a line, lighting up in order away from the touched square.
    std::shared_ptr<engine::Node> BuildHighlight(const std::vector<std::pair<int, int>>& chainA,
                                                 const std::vector<std::pair<int, int>>& chainB);

    bool IsShuffling() const { return _editor && _editor->IsShuffling(); }
    // In the editor's test step: the pause button and the score box, as in play.
    void BuildTestBar();

    std::unique_ptr<EditorMode> _editor;
    std::unique_ptr<PreviewMode> _preview;

    GamePageModeEnum _mode;
    NetworkManager* _networkManager;
    bool _isGameActive = false;
    // False until the aliens have grown onto the board.
    bool _areAliensShown = false;

    std::shared_ptr<PictureBackdrop> _backdrop;
    std::shared_ptr<UIRoundButton> _pauseButton;
    std::shared_ptr<ScoreBoxView> _scoreBox;
    std::shared_ptr<UIRoundButton> _teleportButton;

    std::shared_ptr<engine::Node> _hintContainer;
    std::shared_ptr<::HintButton> _hintButton;
    bool _isDisplayingHint = false;
    bool _replayHints = false;
    bool _isHintEnable = false;

    SlideGesture _gesture;
    bool _isHighlightingRow = false;
    bool _isHighlightingCol = false;
    std::shared_ptr<engine::Node> _highlightRowContainer;
    std::shared_ptr<engine::Node> _highlightColContainer;

    ServerRequests _requests;
    SendingNotice _sendingNotice;
    std::unique_ptr<TutorialLesson> _tutorial;
    // The first card's atlas, decoding since the page was made.
    std::string _preloadedTutorialAtlas;

    std::vector<engine::Subscription> _subscriptions;
    engine::Subscription _update;
};
