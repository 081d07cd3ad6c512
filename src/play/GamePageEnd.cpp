// The end of a game on the game page: the pause, the result summary, a restart, the next level
// and the way back to the level selection.
#include "content/AssetsManager.h"
#include "content/AudioManager.h"
#include "content/LocalisationHelper.h"
#include "model/DebugHelper.h"
#include "network/NetworkManager.h"
#include "play/GameManager.h"
#include "play/GamePage.h"
#include "popups/LevelObjectiveSummaryView.h"
#include "popups/LevelResultSummaryView.h"
#include "ui/UITwoButtonsMessageBox.h"
#include "userdata/AchievementsManager.h"
#include "userdata/UserDataManager.h"

namespace {

constexpr const char* MESSAGE_TEXT_COLOR = "#000000";

}  // namespace

// The press is ignored while the button is disabled, while a popup is open or once the game has
// ended, so this summary can't be stacked on the result. The choice comes back later as a return
// code; a code other than the two tested here is dropped and the game stays as it was.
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

// In the editor a restart is just a new test run. Elsewhere a challenge level is downloaded again
// through the network client, while the other level types open a new game page on the same level.
void GamePage::Restart() {
    if (_editor) {
        _editor->StartTestingLevel();
        return;
    }
    UnloadLastTutorialAtlas();
    // A restart before the first move is not counted. The counter has to rise before the
    // navigation below, which hands it to the next page.
    if (GameManager::NbMoves() > 0) {
        ++UserDataManager::StateCurrentLevelNbRestarts;
    }
    if (LevelType == LevelTypeEnum::Challenge) {
        if (_networkManager == nullptr) {
            DebugHelper::LogError("Restart: no level service to download the challenge level from");
            HandleRestartFailure(LocalisationHelper::Get("error_server_generic"));
        } else if (_requests.IsAwaiting()) {
            // A second press while a request is running starts no second download.
            DebugHelper::LogWarning("Restart: a request of this page is still running");
        } else {
            Await(ServerMethodEnum::DownloadLevel, [this](NetworkManager& client) {
                client.ClearLastReturnedValue();
                client.DownloadLevel(*Level);
            });
        }
    } else {
        // The numbers cross: a level that answers to IsTutorialLevel(1) passes 2, one that answers
        // to IsTutorialLevel(2) passes 1, and the rest pass -1, as GoToNextLevel does.
        const int tutorialID = IsTutorialLevel(1) ? 2 : IsTutorialLevel(2) ? 1 : -1;
        Navigator().GoToPage(PageEnum::GamePage, Level, GamePageModeEnum::Game, tutorialID,
                             UserDataManager::StateCurrentLevelNbRestarts);
    }
    // Reached by each restart outside the editor, even one that could not start a download, and
    // after the counter has been raised.
    AchievementsManager::CheckForTriesAchievements();
}

// Null outside the campaign or without a current world, so callers must test the result. From
// level 4 it asks the world for level 5.
std::shared_ptr<CampaignLevel> GamePage::NextCampaignLevel() const {
    if (LevelType != LevelTypeEnum::Campaign || !AssetsManager::CurrentWorld) {
        return nullptr;
    }
    return AssetsManager::CurrentWorld->GetLevel(Level->Number + 1);
}

void GamePage::DisplayLevelResult(bool hasLostBeforeTheEnd) {
    // Stored before the early return below, so the flag is kept when a tutorial card delays the
    // result and this method runs again.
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
    // Looked up once and captured by the callback, so the level that decided whether the button
    // shows is the one GoToNextLevel receives.
    std::shared_ptr<CampaignLevel> nextLevel = NextCampaignLevel();
    const bool isEditor = _mode == GamePageModeEnum::Editor;
    // A challenge gets the button without a next campaign level. A campaign level needs one, and
    // the first tutorial level goes without the button even then.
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
    // In the editor the codes go to the editor alone; the branches after it serve the normal game.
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
        // Find may give null for a level without a stored state, which counts as not badged.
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

// Runs 0.2 s after the winning move, ahead of DisplayLevelResult at 1.5 s, so the departure has
// 1.3 s on screen. The teleport button goes first, and DisplayLevelResult then finds it already
// reset.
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

// Shows the objectives of the next level first and navigates on the player's answer. The callback
// holds its own shared pointer, which keeps the level alive until then.
void GamePage::GoToNextLevel(std::shared_ptr<CampaignLevel> nextLevel) {
    if (!nextLevel) {
        return;
    }
    auto summary = std::make_shared<LevelObjectiveSummaryView>(nextLevel, false, Navigator());
    OpenPopup(summary, [this, nextLevel](const std::string& code) {
        if (code == LevelObjectiveSummaryView::GAME_PAGE_RETURN_CODE) {
            UnloadLastTutorialAtlas();
            // The last argument is -1 here, where Restart passes the restart count.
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

// Leaves at once when no game is active; a running game asks for confirmation first. The editor
// decides for itself.
void GamePage::GoBackToLevelSelectPage() {
    if (_editor) {
        _editor->LeaveForLevelSelection(true);
        return;
    }
    if (!_isGameActive) {
        GoToLevelSelection();
        return;
    }
    // A repeated request must not stack a second question on the first.
    if (Popups().IsOpen(PopupKindEnum::MessageBox)) {
        return;
    }
    auto box = std::make_shared<UITwoButtonsMessageBox>(
        "confirm_label", LocalisationHelper::Get("back_to_level_selection_text"), 700, 615, 1,
        MESSAGE_TEXT_COLOR);
    OpenPopup(
        box,
        [this](const std::string& code) {
            // Any other answer leaves the game running.
            if (code == "Yes") {
                GoToLevelSelection();
            }
        },
        PopupKindEnum::MessageBox);
}
