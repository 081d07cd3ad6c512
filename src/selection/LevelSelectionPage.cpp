/*
 * Runs the page where the player picks a level of the current world under three tabs: campaign,
 * challenge and editor. The constructor builds the nodes that stay, Create subscribes the buttons,
 * OnAddedToStage shows the first content once, and Destroy takes it all down. Tab content lives in
 * _contentContainer: ChangeTab fades it out, empties it and hands over to ShowCurrentTabContent.
 * Popups and message boxes go through OpenPopup, whose flags, together with the world change flag,
 * let IsInteractionBlocked turn input away. GoToNextWorld swaps the world behind a colour wipe
 * without leaving the page.
 */
#include "selection/LevelSelectionPage.h"

#include <chrono>

#include "content/AssetsManager.h"
#include "content/AudioManager.h"
#include "content/LocalisationHelper.h"
#include "engine/Application.h"
#include "engine/AtlasManager.h"
#include "engine/Device.h"
#include "engine/Stage.h"
#include "model/Config.h"
#include "model/DebugHelper.h"
#include "network/NetworkManager.h"
#include "popups/LevelObjectiveSummaryView.h"
#include "selection/LevelSelectionRules.h"
#include "ui/BasePopup.h"
#include "ui/UIColors.h"
#include "ui/UIHtmlLabel.h"
#include "ui/UIMessageBox.h"
#include "ui/UITwoButtonsMessageBox.h"
#include "userdata/UserDataManager.h"

using engine::Tween;
using engine::TweenProperty;

namespace {

constexpr const char* MESSAGE_TEXT_COLOR = "#000000";
constexpr float TAB_Y = 416;
// Below the spot of the first design (456), so that the label stays inside its tab's box.
constexpr float TAB_LABEL_Y = 444;
constexpr float TAB_COUNTER_Y = 398;
constexpr float TAB_X[3] = {-240, 0, 240};
constexpr float WORLD_ARROW_X = 312;
constexpr float WORLD_ARROW_Y = 564;
constexpr float WORLD_ARROW_SCALE = 0.56f;
constexpr float WORLD_ARROW_TOUCH_MARGIN = 50;
constexpr float CENTERED_TEXT_WIDTH = 675;
constexpr float WIPE_FADE = 0.3f;
constexpr float WIPE_DELAY = 0.15f;
constexpr float SLIDE_DURATION = 0.5f;
// Social profile links of the game: the app's own link first, the web page as a fallback.
constexpr const char* FACEBOOK_APP_LINK = "fb://profile/quoxle";
constexpr const char* FACEBOOK_WEB_LINK = "https://www.facebook.com/quoxle";
constexpr const char* TWITTER_APP_LINK = "twitter://user?screen_name=quoxle";
constexpr const char* TWITTER_WEB_LINK = "https://twitter.com/quoxle";

const engine::Color WHITE{1, 1, 1, 1};

// The label comes back without text: the tab captions then get a localisation key, while the
// counters are filled by RefreshCounters.
std::shared_ptr<UILabel> MakeTabLabel(engine::Node& parent, float x, float y) {
    auto label = std::make_shared<UILabel>();
    label->SetPosition(x, y);
    label->SetScale(Config::MEDIUM_FONT_SCALE);
    label->SetColor(UIColors::MESSAGE_BOX_TEXT_COLOR);
    parent.AddChild(label);
    return label;
}

// Opens the app link, and the web link too when the first call came back at once (no app
// took it).
void OpenProfile(const char* appLink, const char* webLink) {
    // A steady clock, so that a change of the system time during the call can't distort the
    // measure. A call that returns after 0.2 s opens the web link too, one that returns after 3 s
    // doesn't; exactly 1 s still counts as at once.
    const auto before = std::chrono::steady_clock::now();
    engine::Device::OpenUrl(appLink);
    if (std::chrono::steady_clock::now() - before <= std::chrono::seconds(1)) {
        engine::Device::OpenUrl(webLink);
    }
}

}  // namespace

// The actions are registered by name because the HTML texts of AddCenteredText take this page as
// their action target. Sorting and page number start from the state kept in UserDataManager, so
// the challenge list resumes where it was left.
LevelSelectionPage::LevelSelectionPage(NetworkManager* networkManager)
    : _networkManager(networkManager),
      _requests(networkManager),
      _challengeLevelsSorting(UserDataManager::StateLevelSelectionChallengeLevelsSelectedSubTab),
      _challengeLevelsCurrentPageNumber(
          UserDataManager::StateLevelSelectionChallengeLevelsCurrentPage) {
    RegisterAction("CreateNewLevel", [this] { CreateNewLevel(); });
    RegisterAction("OpenFacebookPage", [this] { OpenFacebookPage(); });
    RegisterAction("OpenTwitterProfile", [this] { OpenTwitterProfile(); });
    RegisterAction("ReloadChallengeLevels", [this] { ReloadChallengeLevels(); });
    BuildFixedNodes();
    AudioManager::StopSoundEffects();
    AudioManager::SetMusicPitch(1);
    AudioManager::PlayMusic("Quoxle Theme");
}

LevelSelectionPage::~LevelSelectionPage() = default;

// Runs once at construction and again from ShowWorld, when the theme may differ. Both pictures are
// created together, so the check on _backgroundSprite also vouches for _backdrop.
void LevelSelectionPage::BuildBackground() {
    const std::string& element = AssetsManager::CurrentTheme().BackgroundElementName();
    if (_backgroundSprite) {
        _backgroundSprite->RemoveFromParent();
        _backdrop->RemoveFromParent();
    }
    _backdrop = std::make_shared<PictureBackdrop>(element);
    _backdrop->Cover(VisibleSize(), 1);
    AddChild(_backdrop, -2);
    _backgroundSprite = std::make_shared<engine::Sprite>(element);
    AddChild(_backgroundSprite, -1);
}

// Only positions are computed again; the scale of a button stays as DisplayCampaignLevels set it.
// On the other tabs _campaignLevelButtons is empty and the loop does nothing.
void LevelSelectionPage::OnResized() {
    _backdrop->Cover(VisibleSize(), 1);
    // The campaign grid hangs from the top of the screen.
    const int nbLevels = static_cast<int>(_campaignLevelButtons.size());
    for (int i = 0; i < nbLevels; ++i) {
        const LevelSelectionRules::GridCell cell =
            LevelSelectionRules::CampaignGridCell(i, nbLevels, VisibleSize().y / 2);
        _campaignLevelButtons[static_cast<size_t>(i)]->SetPosition(cell.X, cell.Y);
    }
}

// Builds what outlives a change of tab or world. ShowWorld later updates the name, colours and
// visibility of these nodes instead of building them anew, so anything added here that depends on
// the world needs a matching line there.
void LevelSelectionPage::BuildFixedNodes() {
    const World& world = *AssetsManager::CurrentWorld;
    const Theme& theme = AssetsManager::CurrentTheme();
    BuildBackground();

    _worldName = std::make_shared<UIShadowedLabel>();
    _worldName->SetText(world.IsEnabled ? world.Name : "");
    _worldName->SetY(570);
    _worldName->SetScale(1.3f);
    // Index 2 is read below, so at least three themes must be loaded; with fewer the name keeps
    // its default colour.
    if (AssetsManager::ThemesCollection.size() > 2) {
        _worldName->SetColor(AssetsManager::ThemesCollection[2].BoardSquareColors()[1]);
    }
    AddChild(_worldName);

    _listBgColorSprite = std::make_shared<engine::Sprite>(engine::AtlasManager::PLAIN_WHITE);
    // Anchored at the middle of its top edge, so Y is the top: the sheet reaches from 358 down to
    // 358 - 980 = -622. The frame below works alike, from 490 down to 490 - 1128 = -638.
    _listBgColorSprite->SetAnchor(0.5f, 1);
    _listBgColorSprite->SetSize(706, 980);
    _listBgColorSprite->SetY(358);
    _listBgColorSprite->SetColor(theme.ListBackgroundColor());
    _listBgColorSprite->SetVisible(world.IsEnabled);
    AddChild(_listBgColorSprite);

    _listBG = std::make_shared<engine::NineSliceSprite>("world_lists_generic_background",
                                                        engine::Insets{145, 0, 30, 0}, 740, 1128);
    _listBG->SetAnchor(0.5f, 1);
    _listBG->SetY(490);
    AddChild(_listBG);

    // The three arrays run in parallel with TAB_X: index 0 is campaign, 1 challenge, 2 editor. A
    // change of order must be made in all of them.
    const char* data[3] = {CAMPAIGN_BUTTON_DATA, CHALLENGE_BUTTON_DATA, CREATE_BUTTON_DATA};
    std::shared_ptr<engine::Button>* buttons[3] = {&_campaignButton, &_challengeButton,
                                                   &_editorButton};
    for (int i = 0; i < 3; ++i) {
        auto button = std::make_shared<engine::Button>("world_lists_selected_button_background");
        button->SetPosition(TAB_X[i], TAB_Y);
        // Starts invisible; HighlightTab later fades in the buttons of the tabs that aren't
        // chosen.
        button->SetAlpha(0);
        // Stored as std::string on purpose: HandleTabReleased reads it with any_cast<std::string>,
        // which wouldn't match a const char*.
        button->SetUserData(std::string(data[i]));
        AddChild(button);
        *buttons[i] = button;
    }

    _campaignLabel = MakeTabLabel(*this, TAB_X[0], TAB_LABEL_Y);
    _campaignLabel->SetKey("campaign_label");
    _challengeLabel = MakeTabLabel(*this, TAB_X[1], TAB_LABEL_Y);
    _challengeLabel->SetKey("challenge_label");
    _editorLabel = MakeTabLabel(*this, TAB_X[2], TAB_LABEL_Y);
    _editorLabel->SetKey("editor_label");
    _campaignPointsLabel = MakeTabLabel(*this, -278, TAB_COUNTER_Y);
    _departurePermitPointsLabel = MakeTabLabel(*this, -55, TAB_COUNTER_Y);
    _landingPermitPointsLabel = MakeTabLabel(*this, 185, TAB_COUNTER_Y);
    // Writes to the three counter labels, so it can't come before the lines that create them.
    RefreshCounters();
    const char* icons[3] = {"list_header_campaign", "list_header_challenge", "list_header_editor"};
    std::shared_ptr<engine::Sprite>* headers[3] = {&_listHeaderCampaign, &_listHeaderChallenge,
                                                   &_listHeaderEditor};
    for (int i = 0; i < 3; ++i) {
        auto icon = std::make_shared<engine::Sprite>(icons[i]);
        icon->SetPosition(TAB_X[i] + 40, TAB_COUNTER_Y);
        AddChild(icon);
        *headers[i] = icon;
    }

    // Parent of everything a tab shows. Fading or emptying this one node changes the tab without
    // touching the fixed nodes around it.
    _contentContainer = std::make_shared<engine::Node>();
    _contentContainer->SetY(CONTENT_Y);
    AddChild(_contentContainer);

    _previousWorldButton = std::make_shared<UIRoundButton>("icon_previous", "Poc");
    _previousWorldButton->SetPosition(-WORLD_ARROW_X, WORLD_ARROW_Y);
    _nextWorldButton = std::make_shared<UIRoundButton>("icon_next", "Poc");
    _nextWorldButton->SetPosition(WORLD_ARROW_X, WORLD_ARROW_Y);
    for (auto* arrow : {&_previousWorldButton, &_nextWorldButton}) {
        (*arrow)->SetScale(WORLD_ARROW_SCALE);
        (*arrow)->Button->SetTouchMargin(WORLD_ARROW_TOUCH_MARGIN, WORLD_ARROW_TOUCH_MARGIN);
        AddChild(*arrow);
    }
    // Again std::string, to match the any_cast in HandleWorldNavigationButtonPressed.
    _previousWorldButton->Button->SetUserData(std::string(NAVIGATION_PREVIOUS));
    _nextWorldButton->Button->SetUserData(std::string(NAVIGATION_NEXT));
    // Worlds are numbered in sequence here: the arrow shows only if a world with the next ID
    // exists. GoToNextWorld makes the same check again after each change.
    _nextWorldButton->SetVisible(AssetsManager::GetWorld(world.ID + 1) != nullptr);
}

// The campaign counter reads as earned/maximum, for example "12/30"; the two permit counters are
// plain numbers.
void LevelSelectionPage::RefreshCounters() {
    _campaignPointsLabel->SetText(std::to_string(UserDataManager::NbCampaignBadges()) + "/" +
                                  std::to_string(UserDataManager::MaxNbCampaignBadges()));
    _departurePermitPointsLabel->SetText(std::to_string(UserDataManager::DeparturePermitPoints));
    _landingPermitPointsLabel->SetText(std::to_string(UserDataManager::LandingPermitPoints));
}

// The handlers capture this, so their subscriptions are kept in _subscriptions and released in
// Destroy.
void LevelSelectionPage::Create() {
    _update = ScheduleUpdate([this](float) { HandleUpdate(); });
    for (auto* tab : {&_campaignButton, &_challengeButton, &_editorButton}) {
        // The sound comes on press and the change of tab on release, so a press on a blocked page
        // is still heard.
        _subscriptions.push_back((*tab)->PressEvent.Subscribe(
            [](engine::Button&) { AudioManager::PlaySoundEffect("Poc"); }));
        _subscriptions.push_back((*tab)->ReleaseEvent.Subscribe(
            [this](engine::Button& button) { HandleTabReleased(button); }));
    }
    for (auto* arrow : {&_previousWorldButton, &_nextWorldButton}) {
        _subscriptions.push_back((*arrow)->Button->ReleaseEvent.Subscribe(
            [this](engine::Button& button) { HandleWorldNavigationButtonPressed(button); }));
    }
}

// The flag makes this a one-time start: if the page is added to a stage again, the tab and its
// content stay as they are.
void LevelSelectionPage::OnAddedToStage() {
    if (_hasBeenShown) {
        return;
    }
    _hasBeenShown = true;
    if (AssetsManager::CurrentWorld->IsEnabled) {
        ChangeTab(UserDataManager::StateLevelSelectionSelectedTab);
    } else {
        // No tab is chosen on this path, so _currentTab stays empty until a tab is opened;
        // ShowCurrentTabContent copes with that.
        ShowDisabledWorld();
    }
    SetTouchEnabled(true);
}

// Requests, updates and tweens are stopped first, so that none of them works on nodes that the
// later steps remove.
void LevelSelectionPage::Destroy() {
    _requests.DropAll();
    _update.Cancel();
    StopAllTweensInTree();
    // The wipe sheets normally hang on the stage, not on this page, so RemoveAllChildren wouldn't
    // reach them. The pointers are weak: a sheet that has already gone is skipped.
    for (auto& weak : _wipeSprites) {
        if (auto sprite = weak.lock()) {
            sprite->RemoveFromParent();
        }
    }
    _contentSubscriptions.clear();
    Popups().CloseAll();
    _openPopup.reset();
    _campaignLevelButtons.clear();
    RemoveAllChildren();
    if (auto* application = engine::Application::Current()) {
        application->GetRenderContext().ClearBatches();
    }
    // Hands the sorting back to the stored state, from which the constructor of the next page
    // reads it.
    UserDataManager::StateLevelSelectionChallengeLevelsSelectedSubTab = _challengeLevelsSorting;
    _subscriptions.clear();
    SetTouchEnabled(false);
}

// Acts only on the back key. A disabled world isn't left as the current one: world 1 is set before
// the page changes.
void LevelSelectionPage::HandleUpdate() {
    if (!TakeBackKey()) {
        return;
    }
    if (!AssetsManager::CurrentWorld->IsEnabled) {
        AssetsManager::SetCurrentWorld(1);
    }
    Navigator().GoToPage(PageEnum::WorldSelectionPage, nullptr, GamePageModeEnum::Game, -1, -1);
}

// _isLoading is left out on purpose: tabs and arrows keep working while a list is on its way, and
// ChangeTab or GoToNextWorld then drops the request.
bool LevelSelectionPage::IsInteractionBlocked() const {
    return !_isLevelSelectionEnabled || _isPopupDisplayed || _isMessageBoxDisplayed ||
           _isChangingWorld;
}

// A missing network manager counts as offline.
bool LevelSelectionPage::IsNetworkReachable() const {
    return _networkManager != nullptr && _networkManager->IsInternetConnectionAvailable();
}

// ---- popups

void LevelSelectionPage::OpenPopup(std::shared_ptr<BasePopup> popup, bool isMessageBox,
                                   std::function<void(const std::string&)> onClose) {
    (isMessageBox ? _isMessageBoxDisplayed : _isPopupDisplayed) = true;
    // The close handler must recognise its own popup, but a shared pointer captured there would
    // let the handler keep the popup alive.
    std::weak_ptr<BasePopup> weak = popup;
    Popups().Open(
        std::move(popup),
        [this, weak, onClose = std::move(onClose)](const std::string& code) {
            // Resets _openPopup only if it still refers to the popup being closed; a different one
            // opened since then is left alone.
            if (_openPopup == weak.lock()) {
                _openPopup.reset();
            }
            // Both flags are read back from the popup manager rather than set to false, because
            // another popup of the same kind may still be open.
            _isMessageBoxDisplayed = Popups().IsOpen(PopupKindEnum::MessageBox);
            _isPopupDisplayed = Popups().IsOpen(PopupKindEnum::Popup);
            // Runs last, once the flags are up to date: a callback may open another box or change
            // the tab, and would otherwise see the closed popup as still open.
            if (onClose) {
                onClose(code);
            }
        },
        isMessageBox ? PopupKindEnum::MessageBox : PopupKindEnum::Popup);
}

// Shows one message box at a time. If one is open already, the new message is only logged, but
// onClose still runs at once, so that a follow-up such as the return to the campaign tab isn't
// lost.
void LevelSelectionPage::OpenMessageBox(const std::string& titleKey, const std::string& message,
                                        float height, float width, std::function<void()> onClose) {
    if (_isMessageBoxDisplayed) {
        DebugHelper::LogWarning("A message box is already open: " + message);
        if (onClose) {
            onClose();
        }
        return;
    }
    DebugHelper::Log("Message box: " + titleKey + " / " + message, true);
    auto box =
        std::make_shared<UIMessageBox>(titleKey, message, height, width, 1, MESSAGE_TEXT_COLOR);
    OpenPopup(box, true, [onClose = std::move(onClose)](const std::string&) {
        if (onClose) {
            onClose();
        }
    });
}

// ---- tabs

void LevelSelectionPage::HandleTabReleased(engine::Button& button) {
    if (IsInteractionBlocked()) {
        return;
    }
    // The pointer form of any_cast gives null instead of throwing when the type differs; the empty
    // string then matches no tab and ends in the logic_error below.
    const auto* data = std::any_cast<std::string>(&button.GetUserData());
    const std::string tabData = data ? *data : "";
    // The campaign needs no network, so it is opened without asking for consent.
    if (tabData == CAMPAIGN_BUTTON_DATA) {
        ChangeTab(LevelSelectTabEnum::Campaign);
        return;
    }
    LevelSelectTabEnum tab;
    std::string textKey;
    if (tabData == CHALLENGE_BUTTON_DATA) {
        tab = LevelSelectTabEnum::Challenge;
        textKey = "internet_connection_required_challenge";
    } else if (tabData == CREATE_BUTTON_DATA) {
        tab = LevelSelectTabEnum::Editor;
        textKey = "internet_connection_required_create";
    } else {
        throw std::logic_error("unknown tab");
    }
    // Consent is asked for until it is given once; afterwards both online tabs open directly.
    if (UserDataManager::HasAcceptedNetworkConnections) {
        ChangeTab(tab);
        return;
    }
    DebugHelper::Log("Message box: internet_connection_required_title / " + textKey, true);
    auto box = std::make_shared<UITwoButtonsMessageBox>("internet_connection_required_title",
                                                        LocalisationHelper::Get(textKey), 650, 680,
                                                        1, MESSAGE_TEXT_COLOR);
    // Only the YES code stores the consent and opens the tab; any other code leaves the player on
    // the present one. The tab is captured by value because the handler runs after this function
    // has returned.
    OpenPopup(box, true, [this, tab](const std::string& code) {
        if (code == Config::POPUP_RETURN_CODE_YES) {
            UserDataManager::HasAcceptedNetworkConnections = true;
            ChangeTab(tab);
        }
    });
}

// Prepares the change at once but swaps the content only when the fade-out ends. Until then
// _currentTab still names the old tab. Choosing the current tab again does nothing, except to
// retry a failed challenge list.
void LevelSelectionPage::ChangeTab(LevelSelectTabEnum tab) {
    if (_currentTab && *_currentTab == tab) {
        // A list that failed is asked for again; a list shown or on its way stays.
        if (tab == LevelSelectTabEnum::Challenge && _listNeedsRetry && !_isLoading) {
            ReloadChallengeLevels();
        }
        return;
    }
    // Leaving a list on its way: its answer is no longer awaited. (A new player, once created,
    // is still taken.)
    DropListRequests();
    _isLoading = _requests.IsAwaiting(ServerMethodEnum::CreateNewInternalUser);
    _listNeedsRetry = false;
    _isLevelSelectionEnabled = true;
    // Goes back to the stored page number, since the list is about to be built anew.
    _challengeLevelsCurrentPageNumber =
        UserDataManager::StateLevelSelectionChallengeLevelsCurrentPage;
    if (!AssetsManager::CurrentWorld->IsEnabled) {
        return;
    }
    // The last request wins when the player changes tabs again during the fade.
    _tabChange.Stop();
    _tabChange = _contentContainer->RunTween(
        Tween::To(TweenProperty::Alpha, 0, CONTENT_FADE_DURATION).OnComplete([this, tab] {
            ClearContent();
            _currentTab = tab;
            // Indexed by the enum value, so the order must follow LevelSelectTabEnum, as in
            // HighlightTab.
            static constexpr const char* TAB_NAMES[] = {"Campaign", "Challenge", "Editor"};
            DebugHelper::Log(std::string("Tab ") + TAB_NAMES[static_cast<int>(tab)], true);
            ShowCurrentTabContent();
            // The editor is never stored from here. DisplayEditor may go straight to the game
            // page, so a page that reopened on it could send the player away at once; challenge is
            // stored in its place.
            UserDataManager::StateLevelSelectionSelectedTab =
                tab == LevelSelectTabEnum::Editor ? LevelSelectTabEnum::Challenge : tab;
        }));
}

void LevelSelectionPage::ShowCurrentTabContent() {
    // _currentTab is empty when the page started on a disabled world and the player then moved on
    // to an enabled one; the campaign is shown in that case.
    switch (_currentTab.value_or(LevelSelectTabEnum::Campaign)) {
        case LevelSelectTabEnum::Editor:
            // Offline, the tab stays empty and closing the box brings the player to the campaign,
            // the one tab that works without a connection.
            if (!IsNetworkReachable()) {
                OpenMessageBox("error_label", LocalisationHelper::Get("error_no_internet_create"),
                               540, 615, [this] { ChangeTab(LevelSelectTabEnum::Campaign); });
            } else {
                DisplayEditor();
            }
            break;
        case LevelSelectTabEnum::Challenge:
            if (IsNetworkReachable()) {
                DisplayLoading();
                DisplayChallengeLevels();
            } else {
                OpenMessageBox("error_label", LocalisationHelper::Get("error_no_internet_play"),
                               540, 615, [this] { ChangeTab(LevelSelectTabEnum::Campaign); });
            }
            break;
        case LevelSelectTabEnum::Campaign:
            DisplayCampaignLevels();
            break;
    }
}

// Subscriptions go before the nodes they belong to, and tweens are stopped before the children are
// removed. Resetting _loadingLabel keeps DisplayLoading from handling a label that is no longer in
// the tree.
void LevelSelectionPage::ClearContent() {
    _contentSubscriptions.clear();
    _campaignLevelButtons.clear();
    _contentContainer->StopAllTweensInTree();
    _contentContainer->RemoveAllChildren();
    _loadingLabel.reset();
}

// The image of the chosen button fades out and the other two fade in, while the labels swap
// colours the same way. For Challenge, value 1, button 1 goes to alpha 0 and buttons 0 and 2 go to
// alpha 1.
void LevelSelectionPage::HighlightTab(LevelSelectTabEnum tab) {
    const std::shared_ptr<engine::Button> buttons[3] = {_campaignButton, _challengeButton,
                                                        _editorButton};
    const std::shared_ptr<UILabel> labels[3][2] = {{_campaignLabel, _campaignPointsLabel},
                                                   {_challengeLabel, _departurePermitPointsLabel},
                                                   {_editorLabel, _landingPermitPointsLabel}};
    for (int i = 0; i < 3; ++i) {
        const bool shown = i == static_cast<int>(tab);
        buttons[i]->RunTween(Tween::To(TweenProperty::Alpha, shown ? 0 : 1, HIGHLIGHT_DURATION));
        for (const auto& label : labels[i]) {
            label->RunTween(Tween::ToColor(shown ? UIColors::MESSAGE_BOX_TEXT_COLOR : WHITE,
                                           HIGHLIGHT_DURATION));
        }
    }
}

// Badges and locks are updated first, because the button states and the counter are read from
// them. This also runs when a level summary closes, not just through ChangeTab, so it empties the
// container itself.
void LevelSelectionPage::DisplayCampaignLevels() {
    World& world = *AssetsManager::CurrentWorld;
    UserDataManager::UpdateWorldCampaignPoints();
    UserDataManager::UpdateCampaignLevelsLocking(world);
    HighlightTab(LevelSelectTabEnum::Campaign);
    ClearContent();
    RefreshCounters();
    const float halfHeight = VisibleSize().y / 2;
    const int nbLevels = static_cast<int>(world.CampaignLevels.size());
    DebugHelper::Log("Campaign grid of world " + std::to_string(world.ID) + ": " +
                         std::to_string(nbLevels) + " levels, " +
                         std::to_string(UserDataManager::NbCampaignBadges()) + " medals",
                     true);
    for (int i = 0; i < nbLevels; ++i) {
        const std::shared_ptr<CampaignLevel>& level = world.CampaignLevels[i];
        auto button = std::make_shared<LevelButton>(
            level, UserDataManager::GetCampaignLevelState(*level), true, true);
        // The same call as in OnResized, with the same half height, so a resize keeps the layout
        // made here.
        const LevelSelectionRules::GridCell cell =
            LevelSelectionRules::CampaignGridCell(i, nbLevels, halfHeight);
        button->SetPosition(cell.X, cell.Y);
        button->SetScale(cell.Scale);
        _contentContainer->AddChild(button);
        _campaignLevelButtons.push_back(button);
    }
    // ChangeTab left the container at alpha 0, so the finished grid has to be faded back in.
    _contentContainer->RunTween(Tween::To(TweenProperty::Alpha, 1, CONTENT_FADE_DURATION));
}

void LevelSelectionPage::DisplayLoading() {
    // Old content is faded, not removed; the header node stays visible. The new label is added
    // after this loop and so isn't caught by the fade.
    for (const auto& child : _contentContainer->GetChildren()) {
        if (child->GetName() != HEADER_NODE) {
            child->RunTween(Tween::To(TweenProperty::Alpha, 0, 0.2f));
        }
    }
    if (_loadingLabel) {
        _loadingLabel->RemoveFromParent();
    }
    _loadingLabel = std::make_shared<UILabel>("loading_label");
    _loadingLabel->SetScale(Config::MEDIUM_FONT_SCALE);
    _loadingLabel->SetColor(WHITE);
    _loadingLabel->SetAlpha(0);
    // The delay equals the 0.2 s fade of the old content, so the two don't overlap.
    _loadingLabel->RunTween(Tween::To(TweenProperty::Alpha, 1, 0.1f).Delay(0.2f));
    _contentContainer->AddChild(_loadingLabel);
    // The container may still be at alpha 0 from ChangeTab, which would hide the label whatever
    // its own alpha.
    _contentContainer->SetAlpha(1);
}

void LevelSelectionPage::AddCenteredText(const std::string& key, const std::string& style, float x,
                                         float y) {
    auto text = std::make_shared<UIHtmlLabel>(key, CENTERED_TEXT_WIDTH, style,
                                              engine::TextAlignment::Center);
    text->SetPosition(x, y);
    // Lets the text call the actions registered in the constructor. shared_from_this needs a page
    // already owned by a shared_ptr, so this method can't be used during construction.
    text->SetActionTarget(std::static_pointer_cast<BasePage>(shared_from_this()));
    _contentContainer->AddChild(text);
}

// Checks in order: the world must be enabled, the player registered and the landing permit points
// sufficient. Only then does it go to the editor; the other cases leave a text in the container.
// An unregistered player sees the loading text while the user is being created.
void LevelSelectionPage::DisplayEditor() {
    if (!AssetsManager::CurrentWorld->IsEnabled) {
        AddCenteredText("editor_unavailable", "", 0, 0);
    } else if (!UserDataManager::IsPlayerRegistered()) {
        DisplayLoading();
        CreateInternalUser();
    } else if (UserDataManager::HasEnoughLandingPermitPoints()) {
        Navigator().GoToPage(PageEnum::GamePage, nullptr, GamePageModeEnum::Editor, -1, -1);
    } else {
        _isLevelSelectionEnabled = true;
        AddCenteredText("need_more_lpp", "", 0, 0);
    }
    HighlightTab(LevelSelectTabEnum::Editor);
    _contentContainer->RunTween(Tween::To(TweenProperty::Alpha, 1, CONTENT_FADE_DURATION));
}

void LevelSelectionPage::CreateNewLevel() {
    Navigator().GoToPage(PageEnum::GamePage, nullptr, GamePageModeEnum::Editor, -1, -1);
}

void LevelSelectionPage::OpenFacebookPage() {
    OpenProfile(FACEBOOK_APP_LINK, FACEBOOK_WEB_LINK);
}

void LevelSelectionPage::OpenTwitterProfile() {
    OpenProfile(TWITTER_APP_LINK, TWITTER_WEB_LINK);
}

// ---- levels

bool LevelSelectionPage::OnTouchBegan(const engine::Touch& touch) {
    if (IsInteractionBlocked()) {
        return false;
    }
    // The first button hit wins. The break is needed as well as the copy of the level: once the
    // handler has cleared the list, the loop must not take another step.
    for (const auto& button : _campaignLevelButtons) {
        if (button->BackgroundContains(touch.position)) {
            // The handler may clear the list: keep the button alive meanwhile.
            std::shared_ptr<Level> level = button->Level;
            HandleLevelButtonPressed(level);
            break;
        }
    }
    // False is returned on every path, even when a button was hit.
    return false;
}

// The sound comes before the check, so a refused press is still heard. From here until the popup
// closes, _isLevelSelectionEnabled is false and no second summary can open.
void LevelSelectionPage::HandleLevelButtonPressed(const std::shared_ptr<Level>& level) {
    AudioManager::PlaySoundEffect("Poc");
    if (!_isLevelSelectionEnabled || _isPopupDisplayed || _isMessageBoxDisplayed) {
        return;
    }
    _isLevelSelectionEnabled = false;
    auto summary = std::make_shared<LevelObjectiveSummaryView>(level, false, Navigator());
    // Set before OpenPopup, whose close handler compares against it.
    _openPopup = summary;
    // The GAME_PAGE code starts the level on either tab. With any other code the challenge tab
    // shows its list again, while the campaign grid is rebuilt only for the LEVEL_SELECTION code,
    // to show new results. The captured pointer keeps the level alive while the popup is open.
    OpenPopup(summary, false, [this, level](const std::string& code) {
        const bool onChallengeTab = _currentTab == LevelSelectTabEnum::Challenge;
        if (code == LevelObjectiveSummaryView::GAME_PAGE_RETURN_CODE) {
            Navigator().GoToPage(PageEnum::GamePage, level, GamePageModeEnum::Game, -1, -1);
        } else if (onChallengeTab) {
            ShowChallengeListAgain();
        } else if (code == LevelObjectiveSummaryView::LEVEL_SELECTION_RETURN_CODE) {
            DisplayCampaignLevels();
        }
        _isLevelSelectionEnabled = true;
    });
}

// ---- worlds

void LevelSelectionPage::SetTabsVisible(bool visible) {
    // _listBgColorSprite isn't among these nodes: its visibility follows the world and is set in
    // ShowWorld. The world name and the arrows also keep their own state.
    for (engine::Node* node : std::initializer_list<engine::Node*>{
             _listBG.get(), _campaignButton.get(), _challengeButton.get(), _editorButton.get(),
             _campaignLabel.get(), _campaignPointsLabel.get(), _listHeaderCampaign.get(),
             _challengeLabel.get(), _departurePermitPointsLabel.get(), _listHeaderChallenge.get(),
             _editorLabel.get(), _landingPermitPointsLabel.get(), _listHeaderEditor.get()}) {
        node->SetVisible(visible);
    }
}

void LevelSelectionPage::HandleWorldNavigationButtonPressed(engine::Button& button) {
    // Also while a list loads: a device without a back key must not be held on this page.
    if (IsInteractionBlocked()) {
        return;
    }
    const auto* data = std::any_cast<std::string>(&button.GetUserData());
    if (data && *data == NAVIGATION_PREVIOUS) {
        Navigator().GoToPage(PageEnum::WorldSelectionPage, nullptr, GamePageModeEnum::Game, -1, -1);
    } else if (data && *data == NAVIGATION_NEXT) {
        GoToNextWorld();
    }
}

// Slides the page out to the left, swaps the world while it is invisible, and slides it in from
// the right. Two sheets in the list colours of the old and the new world cover the change.
void LevelSelectionPage::GoToNextWorld() {
    const int nextWorldId = AssetsManager::CurrentWorld->ID + 1;
    std::shared_ptr<World> nextWorld = AssetsManager::GetWorld(nextWorldId);
    if (!nextWorld) {
        return;
    }
    // Stays true until the slide back in has ended, so that touches, tabs and arrows are ignored
    // throughout.
    _isChangingWorld = true;
    // A tab change still fading would otherwise complete during the slide and fill the container
    // with content of its own.
    _tabChange.Stop();
    DropListRequests();
    _isLoading = false;
    // Keeping the editor tab could send the player to the game page as soon as the new world
    // appears, so the campaign takes its place.
    if (_currentTab == LevelSelectTabEnum::Editor) {
        _currentTab = LevelSelectTabEnum::Campaign;
    }
    // The old page number belongs to the list of the world being left. The stored value is reset
    // too, because ChangeTab reads it back into the member.
    _challengeLevelsCurrentPageNumber = 1;
    UserDataManager::StateLevelSelectionChallengeLevelsCurrentPage = 1;

    const engine::Vec2 screen = VisibleSize();
    engine::Node* stage = GetStage();
    if (stage == nullptr) {
        stage = this;
    }
    // Both colours are read now, while the old world is still the current one.
    const engine::Color colors[2] = {AssetsManager::CurrentTheme().ListBackgroundColor(),
                                     AssetsManager::GetTheme(*nextWorld).ListBackgroundColor()};
    for (int i = 0; i < 2; ++i) {
        auto sheet = std::make_shared<engine::Sprite>(engine::AtlasManager::PLAIN_WHITE);
        sheet->SetSize(1.5f * screen.x, screen.y);
        sheet->SetColor({colors[i].r, colors[i].g, colors[i].b, 1});
        sheet->SetAlpha(0);
        // The tween belongs to the sheet, so a shared pointer in its callback would let the sheet
        // keep itself alive.
        std::weak_ptr<engine::Sprite> weak = sheet;
        Tween tween = Tween::To(TweenProperty::Alpha, 1, WIPE_FADE).Delay(WIPE_DELAY);
        // The first sheet fades in from 0.15 to 0.45 s, waits, fades out from 0.6 to 0.9 s and
        // removes itself. The second has no way out of its own: it stays until the new world is in
        // place.
        if (i == 0) {
            tween.ThenWait(WIPE_DELAY).Then(TweenProperty::Alpha, 0, WIPE_FADE).OnComplete([weak] {
                if (auto done = weak.lock()) {
                    done->RemoveFromParent();
                }
            });
        }
        sheet->RunTween(std::move(tween));
        stage->AddChild(sheet);
        _wipeSprites[i] = sheet;
    }

    // Two tweens of equal length move and fade the page. Only the alpha tween carries the
    // callback, so the world is swapped once.
    RunTween(
        Tween::To(TweenProperty::X, -1.5f * screen.x, SLIDE_DURATION, engine::Easing::CubicIn));
    RunTween(
        Tween::To(TweenProperty::Alpha, 0, SLIDE_DURATION, engine::Easing::CubicIn)
            .OnComplete([this, nextWorldId, screen] {
                // The level buttons of the old world go before ShowWorld makes another world the
                // current one.
                ClearContent();
                ShowWorld(nextWorldId);
                // Puts the page to the right for the slide in: with a width of 750 it left at
                // -1125 and comes back from 375 to 0.
                SetX(0.5f * screen.x);
                if (auto sheet = _wipeSprites[1].lock()) {
                    std::weak_ptr<engine::Sprite> weak = sheet;
                    sheet->RunTween(
                        Tween::To(TweenProperty::Alpha, 0, WIPE_FADE).OnComplete([weak] {
                            if (auto done = weak.lock()) {
                                done->RemoveFromParent();
                            }
                        }));
                }
                RunTween(
                    Tween::To(TweenProperty::Alpha, 1, SLIDE_DURATION, engine::Easing::CubicOut));
                RunTween(Tween::To(TweenProperty::X, 0, SLIDE_DURATION, engine::Easing::CubicOut)
                             .OnComplete([this] { _isChangingWorld = false; }));
                const World& world = *AssetsManager::CurrentWorld;
                // SetTabsVisible(true) undoes what ShowDisabledWorld may have hidden in the world
                // just left. The tab is kept, so a player on the challenge tab gets that tab again
                // in the new world.
                if (world.IsEnabled) {
                    _isLevelSelectionEnabled = true;
                    SetTabsVisible(true);
                    RefreshCounters();
                    ShowCurrentTabContent();
                } else {
                    ShowDisabledWorld();
                }
                _nextWorldButton->SetVisible(AssetsManager::GetWorld(world.ID + 1) != nullptr);
            }));
}

// The same text is drawn twice, the light copy 2 to the right and 2 below the dark one, which
// gives it an edge. The container is set to alpha 1 because nothing on this path fades it in.
void LevelSelectionPage::ShowDisabledWorld() {
    SetTabsVisible(false);
    AddCenteredText("coming_soon", "text-color='#f5d7fc'", 2, 198);
    AddCenteredText("coming_soon", "text-color='#1e063d'", 0, 200);
    _contentContainer->SetAlpha(1);
}

// Brings the fixed nodes in line with the new world. It leaves the tab content alone: the caller
// clears it before and fills it afterwards.
void LevelSelectionPage::ShowWorld(int worldId) {
    // The old theme's pictures go before its atlas may be unloaded.
    AssetsManager::SetCurrentWorld(worldId);
    BuildBackground();
    const World& world = *AssetsManager::CurrentWorld;
    _worldName->SetText(world.IsEnabled ? world.Name : "");
    _listBgColorSprite->SetColor(AssetsManager::CurrentTheme().ListBackgroundColor());
    _listBgColorSprite->SetVisible(world.IsEnabled);
}
