// The game page and the level service: its requests (a challenge's download for a restart, the
// publication of a better solution) and their answers.
#include <algorithm>

#include "content/LocalisationHelper.h"
#include "model/AnalyticsManager.h"
#include "model/DebugHelper.h"
#include "network/NetworkManager.h"
#include "play/GameManager.h"
#include "play/GamePage.h"
#include "popups/ServiceAnswerText.h"
#include "ui/UIHtmlLabel.h"
#include "userdata/UserDataManager.h"

// Binds method into all three callbacks, so that the answer, error or time-out handler knows which
// request it is dealing with. The callbacks hold a plain pointer to this page, so they may run
// only while it exists.
void GamePage::Await(ServerMethodEnum method, const std::function<void(NetworkManager&)>& send) {
    _requests.Await(
        method,
        {[this, method](const std::string& value) { HandleServerAnswer(method, value); },
         [this, method](const std::string& message) { HandleServerError(method, message); },
         [this, method] { HandleServerTimeOut(method); }},
        send);
}

// True means that sending has begun, not that the service accepted the solution: the outcome comes
// later, through EndPublication. On false, no request was started, the solution is marked
// unpublished and the result summary is not opened from here.
bool GamePage::PublishSolution(::ChallengeLevel& level) {
    // The cast gives null when the page plays another type of level. The member is kept because
    // SendSolution and the answer handlers use it after this call; level itself must be the very
    // object the page plays, not an equal copy.
    ChallengeLevel = std::dynamic_pointer_cast<::ChallengeLevel>(Level);
    if (_networkManager == nullptr || !ChallengeLevel || ChallengeLevel.get() != &level) {
        DebugHelper::LogError("PublishSolution: no level service for this page's level");
        GameManager::GameResult.IsSolutionUnpublished = true;
        return false;
    }
    if (!_networkManager->IsInternetConnectionAvailable() || _requests.IsAwaiting()) {
        DebugHelper::LogWarning(
            "PublishSolution: the solution of level " + std::to_string(level.Number) +
            " is not sent: " +
            (_requests.IsAwaiting() ? "a request is still running" : "no network"));
        GameManager::GameResult.IsSolutionUnpublished = true;
        return false;
    }
    // The game is over: nothing on the page may start a second request meanwhile.
    SetIsGameActive(false);
    _sendingNotice.Show(*this, "sending_solution_label");
    // Without a player id, publication takes two requests in a row: the answer to
    // CreateNewInternalUser stores the new player, then calls SendSolution. The notice stays up
    // across both.
    if (_networkManager->PlayerId().empty()) {
        // The service takes solutions from registered players only: register first.
        Await(ServerMethodEnum::CreateNewInternalUser, [](NetworkManager& client) {
            client.ClearLastReturnedValue();
            client.CreateNewInternalUser();
        });
    } else {
        SendSolution();
    }
    return true;
}

// Runs directly from PublishSolution or after a registration. ChallengeLevel must be set by then,
// since it is dereferenced without a test.
void GamePage::SendSolution() {
    Await(ServerMethodEnum::PublishSolution, [this](NetworkManager& client) {
        client.ClearLastReturnedValue();
        client.PublishSolution(*ChallengeLevel, Solution(GameManager::Moves));
    });
}

// The common end of a publication, whether accepted, refused or failed. The flag and the owed
// reward are settled before DisplayLevelResult, so the summary opens on the final state.
void GamePage::EndPublication(bool isAccepted) {
    _sendingNotice.Hide();
    GameManager::GameResult.IsSolutionUnpublished = !isAccepted;
    if (!isAccepted && GameManager::GameResult.IsRewardOwedByThisGame && ChallengeLevel) {
        UserDataManager::ForgoOwedReward(*ChallengeLevel);
    }
    DisplayLevelResult(false);
}

// "First" and "Better" count as accepted and open no message box. "NotBetter" gets a localised
// notice, and any other text is taken for an error and shown as it came.
void GamePage::HandlePublishSolutionResponse(const std::string& response) {
    const bool isAccepted = response == "First" || response == "Better";
    if (response == "Better" && ChallengeLevel) {
        GameManager::AcceptPlayerSolution(*ChallengeLevel);
    }
    // The summary first, so that what the service said shows over it.
    EndPublication(isAccepted);
    if (response == "NotBetter") {
        OpenMessageBox("info_label", LocalisationHelper::Get("not_better_solution"), 540, 615, 1,
                       nullptr);
    } else if (!isAccepted) {
        // The text comes from the service, so its markup characters are escaped to be displayed
        // rather than interpreted by the label.
        OpenMessageBox("error_label", UIHtmlLabel::EscapeMarkup(response), 540, 615, 1, nullptr);
    }
}

// Serves both a downloaded level that cannot be read and a download that timed out. The summary is
// reopened only if the game has ended and no popup is displayed, so it never stacks on another
// one.
void GamePage::HandleRestartFailure(const std::string& message) {
    OpenMessageBox("error_label", message, 750, 700, 1, [this] {
        // From the result summary, the player gets it back; from the pause, the game goes on.
        if (GameManager::GameEnded && !IsPopupDisplayed()) {
            DisplayLevelResult(GameManager::GameResult.HasLostBeforeTheEnd());
        }
    });
}

// A version refusal arrives as an ordinary answer, whatever the request. It is tested before the
// switch, otherwise it would be read as a level, a player id or a publication result.
void GamePage::HandleServerAnswer(ServerMethodEnum method, const std::string& value) {
    if (ServiceAnswerText::IsClientVersionRefused(value)) {
        ServiceAnswerText::ShowClientVersionRefusal(Popups(), [this] {
            UserDataManager::StateLevelSelectionSelectedTab = LevelSelectTabEnum::Campaign;
            GoToLevelSelection();
        });
        return;
    }
    switch (method) {
        case ServerMethodEnum::DownloadLevel: {
            auto level = std::make_shared<::ChallengeLevel>();
            try {
                // An exception here leaves before GoToPage, so the page keeps its current level
                // and reports a failed restart.
                level->Deserialize(value);
            } catch (const std::exception& e) {
                DebugHelper::LogError(std::string("DownloadLevel: the level cannot be played: ") +
                                      e.what());
                HandleRestartFailure(LocalisationHelper::Get("error_server_generic"));
                return;
            }
            // The next page plays it; this one keeps its own until it is gone.
            Navigator().GoToPage(PageEnum::GamePage, level, GamePageModeEnum::Game, -1,
                                 UserDataManager::StateCurrentLevelNbRestarts);
            break;
        }
        case ServerMethodEnum::CreateNewInternalUser: {
            const std::string& id = value;
            // "1204" passes, "12a4" does not. The separate test for empty is needed because all_of
            // returns true on an empty range.
            if (id.empty() ||
                !std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; })) {
                DebugHelper::LogError("New user : wrong userId");
                EndPublication(false);
                OpenMessageBox("error_label", LocalisationHelper::Get("error_server_generic"), 540,
                               615, 1, nullptr);
                return;
            }
            // The player must be stored before SendSolution, as the service accepts registered
            // players only. This starts the second request from inside the first one's answer.
            UserDataManager::SetPlayer(User(id));
            AnalyticsManager::NewEvent("CreatedNewUser");
            SendSolution();
            break;
        }
        case ServerMethodEnum::PublishSolution:
            HandlePublishSolutionResponse(value);
            break;
        default:
            break;
    }
}

// A registration that times out ends the publication too, so the solution is not sent afterwards.
void GamePage::HandleServerTimeOut(ServerMethodEnum method) {
    if (method == ServerMethodEnum::DownloadLevel) {
        HandleRestartFailure(LocalisationHelper::Get("timeout"));
        return;
    }
    EndPublication(false);
    OpenMessageBox("error_label", LocalisationHelper::Get("timeout"), 750, 700, 1, nullptr);
}

// Unlike a time-out, a failed download leads to the main menu instead of back to the page. The
// deferred branch copies message, because the callback runs after this method has returned.
void GamePage::HandleServerError(ServerMethodEnum method, const std::string& errorMessage) {
    const std::string message = ServiceAnswerText::OfError(errorMessage);
    if (method == ServerMethodEnum::PublishSolution ||
        method == ServerMethodEnum::CreateNewInternalUser) {
        // A failure can arrive before the request's start returns, inside the end of the game:
        // the result shows once that is over.
        Wait(0, [this, message] {
            EndPublication(false);
            OpenMessageBox("error_label", message, 750, 700, 0.7f, nullptr);
        });
        return;
    }
    OpenMessageBox("error_label", message, 750, 700, 0.7f, [this] {
        Navigator().GoToPage(PageEnum::MainMenuPage, nullptr, GamePageModeEnum::Game, -1, -1);
    });
}
