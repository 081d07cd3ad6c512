#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Button.h"
#include "engine/Label.h"
#include "engine/NineSliceSprite.h"
#include "engine/Sprite.h"
#include "engine/Subscription.h"
#include "engine/Tween.h"
#include "model/ChallengeLevel.h"
#include "model/Level.h"
#include "network/ServerRequests.h"
#include "ui/BasePage.h"
#include "ui/PictureBackdrop.h"
#include "ui/UILabel.h"
#include "ui/UIRoundButton.h"
#include "ui/UIShadowedLabel.h"
#include "userdata/LevelSelectionEnums.h"
#include "views/LevelButton.h"

class BasePopup;
class NetworkManager;

// The page of one world: its name, and three tabs. Campaign shows the grid of the world's
// levels with their grades and locks; Challenge pages through the level service's lists of
// player-made levels; Editor leads into the level editor. Arrows move on to the next world or
// back to the world map. A chosen level opens its objective summary, then the game page.
class LevelSelectionPage : public BasePage {
public:
    static constexpr const char* CAMPAIGN_BUTTON_DATA = "CAMPAIGN_BUTTON_DATA";
    static constexpr const char* CHALLENGE_BUTTON_DATA = "CHALLENGE_BUTTON_DATA";
    static constexpr const char* CREATE_BUTTON_DATA = "CREATE_BUTTON_DATA ";
    static constexpr const char* NAVIGATION_NEXT = "next";
    static constexpr const char* NAVIGATION_PREVIOUS = "previous";
    static constexpr const char* HEADER_NODE = "HEADER_NODE";
    static constexpr float CONTENT_Y = -203;
    static constexpr float CONTENT_FADE_DURATION = 0.1f;
    static constexpr float HIGHLIGHT_DURATION = 0.2f;
    // A list of more levels than this has a next page.
    static constexpr size_t LEVELS_PER_PAGE_SHOWN = 8;

    explicit LevelSelectionPage(NetworkManager* networkManager);
    ~LevelSelectionPage() override;

    void Create() override;
    void Destroy() override;
    void OnResized() override;

    // ---- tabs
    void HandleTabReleased(engine::Button& button);
    void ChangeTab(LevelSelectTabEnum tab);
    void HighlightTab(LevelSelectTabEnum tab);
    void DisplayCampaignLevels();
    void DisplayLoading();
    void DisplayEditor();

    // ---- challenge lists
    void DisplayChallengeLevels();
    // The levels of one page of a list; none (or empty) shows the sub-list's empty text.
    void DisplayChallengeLevelButtons(const std::vector<std::shared_ptr<ChallengeLevel>>& list);
    void HandleSubListReleased(ChallengeLevelsSortingEnum sorting);
    // The rich-text action of a list that could not be loaded: asks for it again.
    void ReloadChallengeLevels();
    void HandleNextPage();
    void HandlePreviousPage();

    // ---- levels and worlds
    void HandleLevelButtonPressed(const std::shared_ptr<Level>& level);
    void HandleWorldNavigationButtonPressed(engine::Button& button);

    // ---- actions of the rich texts
    void CreateNewLevel();
    void OpenFacebookPage();
    void OpenTwitterProfile();

    // ---- the level service: the outcomes of this page's own requests
    void HandleServerReturnedValue(ServerMethodEnum method, const std::string& text);
    void HandleServerTimedOut();
    void HandleServerReturnedError(const std::string& errorMessage);

    bool OnTouchBegan(const engine::Touch& touch) override;

    // What tests look at.
    const std::optional<LevelSelectTabEnum>& CurrentTab() const { return _currentTab; }
    ChallengeLevelsSortingEnum Sorting() const { return _challengeLevelsSorting; }
    int PageNumber() const { return _challengeLevelsCurrentPageNumber; }
    bool IsLoading() const { return _isLoading; }
    bool IsLevelSelectionEnabled() const { return _isLevelSelectionEnabled; }
    bool IsMessageBoxDisplayed() const { return _isMessageBoxDisplayed; }
    const std::vector<std::shared_ptr<LevelButton>>& CampaignLevelButtons() const {
        return _campaignLevelButtons;
    }
    const std::shared_ptr<engine::Node>& Content() const { return _contentContainer; }
    const std::shared_ptr<BasePopup>& OpenPopupView() const { return _openPopup; }
    const std::shared_ptr<UIRoundButton>& NextWorldButton() const { return _nextWorldButton; }
    const std::shared_ptr<PictureBackdrop>& Backdrop() const { return _backdrop; }

protected:
    void OnAddedToStage() override;

private:
    void BuildFixedNodes();
    void BuildBackground();
    void HandleUpdate();
    void ShowCurrentTabContent();
    void ClearContent();
    bool IsInteractionBlocked() const;
    bool IsNetworkReachable() const;
    // Sends a request of this page by send; a list request replaces the one still out.
    void Await(ServerMethodEnum method, const std::function<void(NetworkManager&)>& send);
    void CreateInternalUser();
    void HandleNewUser(const std::string& text);
    void HandleListAnswer(const std::string& text);
    // Forgets the list requests still out; their answers reach no one.
    void DropListRequests();
    // rows: the levels of the page shown (at most nine of them); nbLevelsSent: how many the
    // service sent, which tells whether a next page exists.
    void ShowChallengePage(const std::vector<std::shared_ptr<ChallengeLevel>>& rows,
                           size_t nbLevelsSent);
    // An empty page after the last full one: that one again, and a word of why.
    void ShowNoMoreLevels();
    // A list that timed out or could not be read: the sub-lists and a way to ask again.
    void ShowListFailure();
    void ShowSelectedSubList();
    // After a level's summary closed: the list shown before, or a new request without one.
    void ShowChallengeListAgain();
    void AddCenteredText(const std::string& key, const std::string& style, float x, float y);
    void AddChallengeHeader(size_t nbLevels);
    void AddChallengeRow(const std::shared_ptr<ChallengeLevel>& level, size_t index,
                         size_t nbLevels);
    void RefreshCounters();
    void SetTabsVisible(bool visible);
    void GoToNextWorld();
    void ShowWorld(int worldId);
    void ShowDisabledWorld();
    void OpenPopup(std::shared_ptr<BasePopup> popup, bool isMessageBox,
                   std::function<void(const std::string&)> onClose);
    void OpenMessageBox(const std::string& titleKey, const std::string& message, float height,
                        float width, std::function<void()> onClose);

    NetworkManager* _networkManager;
    ServerRequests _requests;
    std::optional<LevelSelectTabEnum> _currentTab;
    ChallengeLevelsSortingEnum _challengeLevelsSorting;
    int _challengeLevelsCurrentPageNumber = 1;
    bool _isLevelSelectionEnabled = true;
    bool _isLoading = false;
    // The last list request failed: the challenge tab, touched again, asks once more.
    bool _listNeedsRetry = false;
    // The list now shown and its page, kept for an empty next page.
    std::vector<std::shared_ptr<ChallengeLevel>> _shownLevels;
    int _shownPage = 0;
    size_t _shownNbLevelsSent = 0;
    bool _isPopupDisplayed = false;
    bool _isMessageBoxDisplayed = false;
    bool _isChangingWorld = false;
    bool _hasBeenShown = false;

    std::vector<std::shared_ptr<LevelButton>> _campaignLevelButtons;
    std::shared_ptr<engine::Node> _contentContainer;
    std::shared_ptr<PictureBackdrop> _backdrop;
    std::shared_ptr<engine::Sprite> _backgroundSprite;
    std::shared_ptr<UIShadowedLabel> _worldName;
    std::shared_ptr<engine::Sprite> _listBgColorSprite;
    std::shared_ptr<engine::NineSliceSprite> _listBG;
    std::shared_ptr<engine::Button> _campaignButton;
    std::shared_ptr<engine::Button> _challengeButton;
    std::shared_ptr<engine::Button> _editorButton;
    std::shared_ptr<UILabel> _campaignLabel;
    std::shared_ptr<UILabel> _campaignPointsLabel;
    std::shared_ptr<engine::Sprite> _listHeaderCampaign;
    std::shared_ptr<UILabel> _challengeLabel;
    std::shared_ptr<UILabel> _departurePermitPointsLabel;
    std::shared_ptr<engine::Sprite> _listHeaderChallenge;
    std::shared_ptr<UILabel> _editorLabel;
    std::shared_ptr<UILabel> _landingPermitPointsLabel;
    std::shared_ptr<engine::Sprite> _listHeaderEditor;
    std::shared_ptr<UIRoundButton> _previousWorldButton;
    std::shared_ptr<UIRoundButton> _nextWorldButton;
    std::shared_ptr<UILabel> _loadingLabel;

    std::shared_ptr<BasePopup> _openPopup;
    // The two colour sheets of a world change, on the stage above the page.
    std::weak_ptr<engine::Sprite> _wipeSprites[2];
    engine::TweenHandle _tabChange;
    std::vector<engine::Subscription> _subscriptions;
    // The buttons of the list now shown.
    std::vector<engine::Subscription> _contentSubscriptions;
    // The sub-list buttons of the list now shown, by ChallengeLevelsSortingEnum.
    std::weak_ptr<engine::Button> _subListButtons[4];
    engine::Subscription _update;
};
