#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "model/Board.h"
#include "model/Level.h"
#include "model/LevelResult.h"
#include "model/Move.h"
#include "network/ServerRequests.h"
#include "popups/PlayedGameFacts.h"
#include "ui/PageNavigator.h"
#include "ui/PopupHost.h"
#include "views/BoardView.h"

class NetworkManager;

// What the editor and preview modes need from the page that shows them: its layer, popups and
// requests, the level and board it owns, and the game it plays the level in.
class EditorHost {
public:
    virtual ~EditorHost() = default;

    // ---- the page
    // The node the modes' nodes go on, over the board.
    virtual engine::Node& EditorLayer() = 0;
    virtual PopupHost& EditorPopups() = 0;
    virtual PageNavigator& EditorNavigator() = 0;
    // The page's requests, dropped with it; none without an online client.
    virtual ServerRequests& EditorRequests() = 0;
    virtual bool IsOnline() const = 0;
    // Posts the level by send; the answer comes back to EditorMode's HandlePost... handlers.
    virtual void AwaitPost(const std::function<void(NetworkManager&)>& send) = 0;
    // The page's pulsing line over the bottom bar while a request runs.
    virtual void ShowSendingNotice(const char* key) = 0;
    virtual void HideSendingNotice() = 0;
    // With the question first while a level is being made (askFirst), else at once.
    virtual void LeaveForLevelSelection(bool askFirst) = 0;

    // ---- the level and its board
    virtual const std::shared_ptr<Level>& EditedLevel() = 0;
    virtual Board& EditedBoard() = 0;
    // A new empty board of that size, and the page's views built again on the level's
    // matrices (none in the steps that show no board).
    virtual void RebuildBoard(int nbRows, int nbCols) = 0;
    // The page's board view; the sizing step gives it one that can be resized.
    virtual BoardView* PageBoardView() = 0;
    virtual void ShowBoardView(std::shared_ptr<BoardView> view) = 0;
    // The ship views drawn again from the level's goal.
    virtual void RefreshShipViews() = 0;
    virtual void ShowScoreBox() = 0;

    // ---- the game
    // A new game on the level as it stands: no move yet.
    virtual void ResetGame() = 0;
    // The shuffle: the aliens stand solved and the moves are the creator's.
    virtual void StartShuffle() = 0;
    // A new game of the level to test it, with the page's pause button and score box.
    virtual void StartTestGame() = 0;
    virtual const std::vector<Move>& PlayedMoves() const = 0;
    // Takes the shuffle's last move back: the way back loses its first move, played on the
    // board. False when there is none, or while a move or a popup holds the board.
    virtual bool UndoShuffleMove() = 0;
    // The result of the game when it has ended.
    virtual std::optional<LevelResult> EndedGameResult() const = 0;
    virtual PlayedGameFacts PlayedFacts() const = 0;
    virtual bool IsEditorGameActive() const = 0;
    virtual void SetEditorGameActive(bool active) = 0;
};
