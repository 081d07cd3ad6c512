// The challenge tab of the level selection page: the requests of the four sub-lists, the rows
// of a page of levels, and the answers of the level service.
#include <algorithm>

#include "content/AudioManager.h"
#include "content/LocalisationHelper.h"
#include "engine/AtlasManager.h"
#include "engine/TextLayout.h"
#include "model/AnalyticsManager.h"
#include "model/Config.h"
#include "model/DebugHelper.h"
#include "model/LenientJson.h"
#include "network/NetworkManager.h"
#include "selection/LevelSelectionPage.h"
#include "selection/LevelSelectionRules.h"
#include "ui/UIHtmlLabel.h"
#include "userdata/UserDataManager.h"
#include "views/BoardSizeText.h"

using engine::Tween;
using engine::TweenProperty;

namespace {

constexpr float HEADER_Y = 510;
constexpr float ROW_TOP_Y = 410;
constexpr float ROW_HEIGHT = 97;
constexpr float TOUCH_AREA_TOP_Y = 412;
constexpr float TOUCH_AREA_LEFT_X = -332;
constexpr float TOUCH_AREA_WIDTH = 668;
constexpr float TOUCH_AREA_HEIGHT = 81;
constexpr float TOUCH_AREA_PRESSED_ALPHA = 0.2f;
constexpr float TOUCH_AREA_FADE = 0.1f;
constexpr float PAGE_BUTTON_SCALE = 0.55f;
// The rows the list frame holds.
constexpr size_t MAX_ROWS = 9;
// Room of a row's columns: the number and creator between the status icon and the size, the
// counts between the moves and the frame.
constexpr float NAME_COLUMN_WIDTH = 220;
constexpr float COUNTS_COLUMN_WIDTH = 130;
const engine::Color WHITE{1, 1, 1, 1};

struct SubList {
    ChallengeLevelsSortingEnum Sorting;
    float X;
    const char* On;
    const char* Off;
};
// The handlers made in AddChallengeHeader keep pointers to these entries, so the array must live
// as long as the program.
constexpr SubList SUB_LISTS[] = {
    {ChallengeLevelsSortingEnum::Recent, -216, "list_header_most_recent_On",
     "list_header_most_recent_Off"},
    {ChallengeLevelsSortingEnum::Top, -100, "list_header_best_rated_On",
     "list_header_best_rated_Off"},
    {ChallengeLevelsSortingEnum::MyChallenges, 37, "list_header_my_played_challenge_On",
     "list_header_my_played_challenge_Off"},
    {ChallengeLevelsSortingEnum::MyCreatedChallenges, 192, "list_header_my_created_challenge_On",
     "list_header_my_created_challenge_Off"},
};

// Has to name the same requests as DropListRequests: a list request missing here would be sent
// while an older one is still awaited, and the late answer could replace the page.
bool IsListMethod(ServerMethodEnum method) {
    switch (method) {
        case ServerMethodEnum::GetRecentLevels:
        case ServerMethodEnum::GetTopLevels:
        case ServerMethodEnum::GetUserLevels:
        case ServerMethodEnum::GetMyChallengeLevels:
        case ServerMethodEnum::SearchLevel:
            return true;
        default:
            return false;
    }
}

// "welcome_online" and the name, on a line of its own; a name as long as the service's own
// ("User" and 18 digits) is written smaller so that it stays inside the box.
std::string WelcomeText(const std::string& name) {
    constexpr size_t LONG_NAME_CHARACTERS = 16;
    std::string text = LocalisationHelper::Get("welcome_online");
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    text += "\n";
    const std::string escaped = UIHtmlLabel::EscapeMarkup(name);
    // The length is counted in characters of the raw name, not in bytes or in escaped markup.
    // "User" and 18 digits make 22, more than 16, so the name is drawn at 0.75; a name of exactly
    // 16 keeps its size.
    if (engine::TextLayout::DecodeUtf8(name).size() > LONG_NAME_CHARACTERS) {
        return text + "<style text-scale='0.75'>" + escaped + "</style>";
    }
    return text + escaped;
}

ServerMethodEnum ListMethodOf(ChallengeLevelsSortingEnum sorting) {
    switch (sorting) {
        case ChallengeLevelsSortingEnum::Top:
            return ServerMethodEnum::GetTopLevels;
        case ChallengeLevelsSortingEnum::MyChallenges:
            return ServerMethodEnum::GetMyChallengeLevels;
        case ChallengeLevelsSortingEnum::MyCreatedChallenges:
            return ServerMethodEnum::GetUserLevels;
        case ChallengeLevelsSortingEnum::Recent:
            break;
    }
    return ServerMethodEnum::GetRecentLevels;
}

bool IsDecimalNumber(const std::string& text) {
    // The empty text is refused apart, since all_of is true for an empty range; a sign, a space or
    // a decimal point is refused too.
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A row's text; one wider than maxWidth stage units is drawn smaller to fit its column.
std::shared_ptr<UILabel> AddRowLabel(engine::Node& parent, const std::string& text, float x,
                                     float y, float scale, float maxWidth = 0) {
    auto label = std::make_shared<UILabel>();
    label->SetText(text);
    label->SetPosition(x, y);
    // The width is taken before the label is scaled. A text 500 wide at scale 0.5 would take 250;
    // in a column of 220 its scale becomes 0.5 * 220 / 250 = 0.44, which fits exactly. A maxWidth
    // of 0 sets no limit.
    const float width = label->GetTextWidth() * scale;
    label->SetScale(maxWidth > 0 && width > maxWidth ? scale * maxWidth / width : scale);
    label->SetColor(WHITE);
    parent.AddChild(label);
    return label;
}

LevelSelectionRules::ChallengeFacts FactsOf(const ChallengeLevel& level) {
    const std::optional<User>& player = UserDataManager::Player;
    const bool isCreator = level.Creator && player && level.Creator->ID == player->ID;
    LevelSelectionRules::ChallengeFacts facts;
    facts.IsPlayers = isCreator || UserDataManager::HasBoughtChallengeLevel(level);
    facts.HasSolutionAuthor = level.SolutionUser.has_value();
    facts.IsSolutionByPlayer = level.SolutionUser && player && level.SolutionUser->ID == player->ID;
    facts.HasBeenImproved = level.HasBeenImproved;
    facts.SolutionNbMoves = level.Solution.NbMoves();
    // Read without inserting: listing a level records nothing about it.
    const int* nbMoves = UserDataManager::ChallengeLevelNbMoves.Find(level.Number);
    facts.PlayerNbMoves = nbMoves ? *nbMoves : -1;
    return facts;
}

}  // namespace

// Asks for the current page of the current sub-list. The answer comes later through Await:
// HandleServerReturnedValue passes it to HandleListAnswer, which draws it with ShowChallengePage.
// A player who is not registered yet is created first, and the list is then asked for when the
// welcome box closes. No waiting state is drawn here, so DisplayLoading is to be called before.
void LevelSelectionPage::DisplayChallengeLevels() {
    if (_networkManager == nullptr) {
        DebugHelper::LogError("The challenge lists need the online client");
        return;
    }
    if (!UserDataManager::IsPlayerRegistered()) {
        CreateInternalUser();
    } else {
        const int page = _challengeLevelsCurrentPageNumber;
        const ServerMethodEnum method = ListMethodOf(_challengeLevelsSorting);
        switch (_challengeLevelsSorting) {
            case ChallengeLevelsSortingEnum::Recent:
                _isLoading = true;
                Await(method, [page](NetworkManager& client) { client.GetRecentLevels(page); });
                break;
            case ChallengeLevelsSortingEnum::Top:
                _isLoading = true;
                Await(method, [page](NetworkManager& client) { client.GetTopLevels(page); });
                break;
            case ChallengeLevelsSortingEnum::MyCreatedChallenges:
                _isLoading = true;
                Await(method, [page](NetworkManager& client) { client.GetUserLevels(page); });
                break;
            case ChallengeLevelsSortingEnum::MyChallenges:
                // With nothing bought the list is known to be empty: the empty page is shown at
                // once, without a request or a loading state.
                if (UserDataManager::ChallengeLevelsBought.empty()) {
                    DisplayChallengeLevelButtons({});
                } else {
                    _isLoading = true;
                    Await(method, [page](NetworkManager& client) { client.GetMyChallenges(page); });
                }
                break;
        }
    }
    HighlightTab(LevelSelectTabEnum::Challenge);
}

void LevelSelectionPage::CreateInternalUser() {
    if (IsNetworkReachable()) {
        _isLoading = true;
        // Another tab may have asked for the player already: one is enough.
        if (!_requests.IsAwaiting(ServerMethodEnum::CreateNewInternalUser)) {
            Await(ServerMethodEnum::CreateNewInternalUser,
                  [](NetworkManager& client) { client.CreateNewInternalUser(); });
        }
    } else {
        OpenMessageBox("error_label", LocalisationHelper::Get("error_no_internet_create_or_play"),
                       540, 615, nullptr);
    }
}

// Leaves the creation of the user alone: changing list must not lose the answer that registers the
// player.
void LevelSelectionPage::DropListRequests() {
    for (const ServerMethodEnum list :
         {ServerMethodEnum::GetRecentLevels, ServerMethodEnum::GetTopLevels,
          ServerMethodEnum::GetUserLevels, ServerMethodEnum::GetMyChallengeLevels,
          ServerMethodEnum::SearchLevel}) {
        _requests.Drop(list);
    }
}

void LevelSelectionPage::Await(ServerMethodEnum method,
                               const std::function<void(NetworkManager&)>& send) {
    if (IsListMethod(method)) {
        // The list of a sub-list or page the player has left is of no use any more.
        DropListRequests();
    }
    // The method travels with the value handler, which needs it to tell a new user's ID from a
    // list; errors and time-outs are handled alike whatever the method.
    _requests.Await(
        method,
        {[this, method](const std::string& text) { HandleServerReturnedValue(method, text); },
         [this](const std::string& message) { HandleServerReturnedError(message); },
         [this] { HandleServerTimedOut(); }},
        send);
}

// nbLevels is the number of levels the service sent, not the number of rows drawn, and decides on
// the next-page arrow. The header is built afresh with each page, and its subscriptions are kept
// with those of the rows in _contentSubscriptions.
void LevelSelectionPage::AddChallengeHeader(size_t nbLevels) {
    auto strip = std::make_shared<engine::Sprite>(engine::AtlasManager::PLAIN_WHITE);
    strip->SetSize(701, 98);
    strip->SetPosition(1, HEADER_Y);
    strip->SetName(HEADER_NODE);
    _contentContainer->AddChild(strip);

    for (const SubList& subList : SUB_LISTS) {
        const bool selected = subList.Sorting == _challengeLevelsSorting;
        auto button = std::make_shared<engine::Button>(selected ? subList.On : subList.Off);
        button->SetPosition(subList.X, HEADER_Y);
        button->SetName(HEADER_NODE);
        _contentContainer->AddChild(button);
        // Looked up again by ShowSelectedSubList, which locks the entry first, so a button that is
        // gone is skipped.
        _subListButtons[static_cast<int>(subList.Sorting)] = button;
        const SubList* entry = &subList;
        _contentSubscriptions.push_back(button->PressEvent.Subscribe([entry](engine::Button& b) {
            AudioManager::PlaySoundEffect("Poc");
            b.SetElement(entry->On);
        }));
        // The press already showed the selected picture; a finger lifted elsewhere gives the
        // unselected one back, except on the sub-list that is in force.
        _contentSubscriptions.push_back(
            button->ReleaseOutsideEvent.Subscribe([this, entry](engine::Button& b) {
                if (entry->Sorting != _challengeLevelsSorting) {
                    b.SetElement(entry->Off);
                }
            }));
        _contentSubscriptions.push_back(
            button->ReleaseEvent.Subscribe([this, entry](engine::Button&) {
                // The change may be refused, for instance under a popup. Setting the pictures
                // afterwards from the sorting in force undoes the one set by the press in that
                // case.
                HandleSubListReleased(entry->Sorting);
                ShowSelectedSubList();
            }));
    }

    auto addPageButton = [this](const char* icon, float x, std::function<void()> action) {
        auto button = std::make_shared<UIRoundButton>(icon, "Poc");
        button->SetPosition(x, HEADER_Y);
        button->SetScale(PAGE_BUTTON_SCALE);
        button->SetName(HEADER_NODE);
        _contentContainer->AddChild(button);
        _contentSubscriptions.push_back(button->Button->ReleaseEvent.Subscribe(
            [action = std::move(action)](engine::Button&) { action(); }));
    };
    if (_challengeLevelsCurrentPageNumber >= 2) {
        addPageButton("icon_previous", -304, [this] { HandlePreviousPage(); });
    }
    // A level beyond those shown on a page proves that another page exists; a page sent with
    // exactly that number gets no arrow.
    if (nbLevels > LEVELS_PER_PAGE_SHOWN) {
        addPageButton("icon_next", 300, [this] { HandleNextPage(); });
    }
}

void LevelSelectionPage::ShowChallengeListAgain() {
    // A summary changes nothing on the list it was opened from: no request, no "Loading...".
    if (!_shownLevels.empty() && _shownPage == _challengeLevelsCurrentPageNumber) {
        // A copy, because ShowChallengePage takes the list by reference, then runs ClearContent
        // and reassigns _shownLevels before it draws the rows from that reference.
        const std::vector<std::shared_ptr<ChallengeLevel>> kept = _shownLevels;
        ShowChallengePage(kept, _shownNbLevelsSent);
        return;
    }
    DisplayLoading();
    DisplayChallengeLevels();
}

void LevelSelectionPage::ShowSelectedSubList() {
    for (const SubList& subList : SUB_LISTS) {
        if (const auto button = _subListButtons[static_cast<int>(subList.Sorting)].lock()) {
            button->SetElement(subList.Sorting == _challengeLevelsSorting ? subList.On
                                                                          : subList.Off);
        }
    }
}

void LevelSelectionPage::AddChallengeRow(const std::shared_ptr<ChallengeLevel>& level, size_t index,
                                         size_t nbLevels) {
    engine::Node& content = *_contentContainer;
    // The middle line of the row: index 2 gives 410 - 97 * 2 = 216. Texts stand above and below
    // it.
    const float b = ROW_TOP_Y - ROW_HEIGHT * static_cast<float>(index);

    const LevelSelectionRules::StatusIcon status =
        LevelSelectionRules::ChallengeStatusIcon(FactsOf(*level));
    auto icon = std::make_shared<engine::Sprite>(status.Element);
    icon->SetPosition(-295, b);
    icon->SetAlpha(status.Alpha);
    content.AddChild(icon);

    AddRowLabel(content, std::to_string(level->Number), -125, b + 20, Config::MEDIUM_FONT_SCALE,
                NAME_COLUMN_WIDTH);
    AddRowLabel(
        content,
        LevelSelectionRules::ShortCreatorName(level->Creator ? level->Creator->DisplayName : ""),
        -125, b - 20, Config::SMALL_FONT_SCALE, NAME_COLUMN_WIDTH);
    AddRowLabel(content, LocalisationHelper::Get("size_label"), 45, b + 20,
                Config::SMALL_FONT_SCALE);
    AddRowLabel(content,
                BoardSizeText(level->GoalMatrix.NbCols, level->GoalMatrix.NbRows),
                45, b - 16, Config::MEDIUM_FONT_SCALE);
    AddRowLabel(content, LocalisationHelper::Get("move_label"), 158, b + 20,
                Config::SMALL_FONT_SCALE);
    AddRowLabel(content, std::to_string(level->Solution.NbMoves()), 158, b - 16,
                Config::MEDIUM_FONT_SCALE);

    const LevelSelectionRules::Hearts hearts = LevelSelectionRules::HeartsOf(level->Rating);
    for (int k = 0; k < LevelSelectionRules::NB_HEARTS; ++k) {
        // With Full at 3 and Half set, hearts 0 to 2 are full, heart 3 is half and the rest are
        // empty.
        const char* element = k < hearts.Full                     ? "heart_full"
                              : (k == hearts.Full && hearts.Half) ? "heart_half"
                                                                  : "heart_empty";
        auto heart = std::make_shared<engine::Sprite>(element);
        heart->SetPosition(232 + 22 * static_cast<float>(k), b + 20);
        content.AddChild(heart);
    }
    AddRowLabel(content, std::to_string(level->NbRating) + "/" + std::to_string(level->NbDownloads),
                280, b - 20, Config::SMALL_FONT_SCALE, COUNTS_COLUMN_WIDTH);
    if (index + 1 < nbLevels) {
        auto separator = std::make_shared<engine::Sprite>("list-separator");
        separator->SetPosition(0, b - 47.5f);
        content.AddChild(separator);
    }

    // One transparent button covers the whole row and takes its touches; added after the row's
    // other nodes, it lies over them. It is invisible at rest, and its alpha is raised to 0.2 as
    // the pressed highlight.
    auto area = std::make_shared<engine::Button>(engine::AtlasManager::PLAIN_WHITE);
    area->SetAnchor(0, 0.5f);
    area->SetSize(TOUCH_AREA_WIDTH, TOUCH_AREA_HEIGHT);
    area->SetPosition(TOUCH_AREA_LEFT_X, TOUCH_AREA_TOP_Y - ROW_HEIGHT * static_cast<float>(index));
    area->SetAlpha(0);
    content.AddChild(area);
    // While the next list loads, the rows of this one are out of sight and out of play.
    _contentSubscriptions.push_back(area->PressEvent.Subscribe([this](engine::Button& button) {
        if (!IsInteractionBlocked() && !_isLoading) {
            button.RunTween(
                Tween::To(TweenProperty::Alpha, TOUCH_AREA_PRESSED_ALPHA, TOUCH_AREA_FADE));
        }
    }));
    // The handler shares ownership of the level, which therefore stays valid for the tap even if
    // _shownLevels has been replaced.
    _contentSubscriptions.push_back(area->ReleaseEvent.Subscribe([this, level](engine::Button&) {
        if (!IsInteractionBlocked() && !_isLoading) {
            HandleLevelButtonPressed(level);
        }
    }));
    // Not guarded like the two others: a highlight started before a loading or a popup began must
    // still fade out.
    _contentSubscriptions.push_back(area->ReleaseOutsideEvent.Subscribe([](engine::Button& button) {
        button.RunTween(Tween::To(TweenProperty::Alpha, 0, TOUCH_AREA_FADE));
    }));
}

void LevelSelectionPage::DisplayChallengeLevelButtons(
    const std::vector<std::shared_ptr<ChallengeLevel>>& list) {
    ShowChallengePage(list, list.size());
}

// Draws a page and records it. nbLevelsSent may be larger than the list, since levels that could
// not be read are left out of it but still count for the next-page arrow. The list, the count and
// the page number are stored together so that ShowChallengeListAgain and ShowNoMoreLevels can
// redraw the same page without a request.
void LevelSelectionPage::ShowChallengePage(const std::vector<std::shared_ptr<ChallengeLevel>>& list,
                                           size_t nbLevelsSent) {
    ClearContent();
    _shownLevels = list;
    _shownNbLevelsSent = nbLevelsSent;
    _shownPage = _challengeLevelsCurrentPageNumber;
    _listNeedsRetry = false;
    // Only a page that was shown is remembered.
    UserDataManager::StateLevelSelectionChallengeLevelsCurrentPage =
        _challengeLevelsCurrentPageNumber;
    AddChallengeHeader(nbLevelsSent);
    const size_t nbRows = std::min(list.size(), MAX_ROWS);
    for (size_t i = 0; i < nbRows; ++i) {
        AddChallengeRow(list[i], i, nbRows);
    }
    // Indexed by the enumerator's number, so the names must follow the order of
    // ChallengeLevelsSortingEnum.
    static constexpr const char* SORTING_NAMES[] = {"Recent", "Top", "MyChallenges",
                                                    "MyCreatedChallenges"};
    DebugHelper::Log(std::string("Challenge list ") +
                         SORTING_NAMES[static_cast<int>(_challengeLevelsSorting)] + " page " +
                         std::to_string(_challengeLevelsCurrentPageNumber) + ": " +
                         std::to_string(list.size()) + " levels",
                     true);
    if (list.empty()) {
        std::string key = "no_levels_yet";
        if (_challengeLevelsSorting == ChallengeLevelsSortingEnum::MyCreatedChallenges) {
            key = "use_editor_to_create_levels";
        } else if (_challengeLevelsSorting == ChallengeLevelsSortingEnum::MyChallenges) {
            key = "use_dpp";
        }
        AddCenteredText(key, "", 0, 0);
    }
    _contentContainer->RunTween(Tween::To(TweenProperty::Alpha, 1, CONTENT_FADE_DURATION));
}

void LevelSelectionPage::HandleSubListReleased(ChallengeLevelsSortingEnum sorting) {
    if (sorting == _challengeLevelsSorting || _isPopupDisplayed || _isMessageBoxDisplayed) {
        return;
    }
    _challengeLevelsSorting = sorting;
    UserDataManager::StateLevelSelectionChallengeLevelsSelectedSubTab = sorting;
    // A page number means nothing in another sub-list: coming from page 4 of one, the next starts
    // on page 1. The stored page is reset with it, before the answer is known.
    _challengeLevelsCurrentPageNumber = 1;
    UserDataManager::StateLevelSelectionChallengeLevelsCurrentPage = 1;
    DisplayLoading();
    DisplayChallengeLevels();
}

void LevelSelectionPage::HandleNextPage() {
    if (_isPopupDisplayed || _isMessageBoxDisplayed) {
        return;
    }
    // The stored page is left alone here; ShowChallengePage writes it once the page is shown, so a
    // page past the end is not remembered.
    ++_challengeLevelsCurrentPageNumber;
    DisplayLoading();
    DisplayChallengeLevels();
}

void LevelSelectionPage::HandlePreviousPage() {
    if (_challengeLevelsCurrentPageNumber < 2 || _isPopupDisplayed || _isMessageBoxDisplayed) {
        return;
    }
    --_challengeLevelsCurrentPageNumber;
    DisplayLoading();
    DisplayChallengeLevels();
}

// ---- answers of the level service

void LevelSelectionPage::HandleServerReturnedValue(ServerMethodEnum method,
                                                   const std::string& text) {
    // Checked before the method is looked at, since a refused version can answer a list request or
    // a user creation alike.
    if (text.find("WRONG_CLIENT_VERSION") != std::string::npos) {
        DebugHelper::LogError("Wrong client version");
        _isLoading = false;
        ChangeTab(LevelSelectTabEnum::Campaign);
        // Levels cannot be chosen until the player has closed the box, whose handler gives the
        // selection back.
        _isLevelSelectionEnabled = false;
        OpenMessageBox("error_server_wrong_client_version_title",
                       LocalisationHelper::Get("error_server_wrong_client_version"), 750, 700,
                       [this] { _isLevelSelectionEnabled = true; });
        return;
    }
    // Cleared before the answer is handled, because ShowNoMoreLevels can send a new request that
    // sets it again; cleared afterwards, it would hide that loading.
    _isLoading = false;
    if (method == ServerMethodEnum::CreateNewInternalUser) {
        HandleNewUser(text);
    } else {
        HandleListAnswer(text);
    }
}

void LevelSelectionPage::HandleNewUser(const std::string& text) {
    // A good answer is the bare ID in digits. Anything else registers nobody: it is logged
    // shortened, and the player is sent to the campaign tab.
    if (!IsDecimalNumber(text)) {
        DebugHelper::LogError(
            "New user : wrong userId " +
            NetworkManager::Shortened(text, NetworkManager::MAX_LOGGED_ERROR_BYTES));
        OpenMessageBox("error_label", LocalisationHelper::Get("error_new_player"), 750, 700,
                       nullptr);
        ChangeTab(LevelSelectTabEnum::Campaign);
        return;
    }
    UserDataManager::SetPlayer(User(text, "User" + text, UserIDType::Internal));
    AnalyticsManager::NewEvent("CreatedNewUser");
    const std::string name = UserDataManager::Player ? UserDataManager::Player->DisplayName : "";
    OpenMessageBox("", WelcomeText(name), 750, 550, [this] {
        // The tab is read when the box closes, not when the answer came, so the player gets the
        // content of the tab now open; the challenge list held back by the missing registration is
        // asked for here.
        if (_currentTab == LevelSelectTabEnum::Editor) {
            ClearContent();
            DisplayEditor();
        } else if (_currentTab == LevelSelectTabEnum::Challenge) {
            DisplayLoading();
            DisplayChallengeLevels();
        }
    });
}

// Sorts the answer into four outcomes: not a list at all, a list with no readable level, an empty
// page past the first, and a page to show, which may be an empty first page.
void LevelSelectionPage::HandleListAnswer(const std::string& text) {
    const std::string logged =
        NetworkManager::Shortened(text, NetworkManager::MAX_LOGGED_ERROR_BYTES);
    nlohmann::json list;
    try {
        list = LenientJson::Parse(text);
    } catch (const std::exception&) {
        // Unreadable JSON becomes null and so meets the same array check as valid JSON of another
        // kind.
        list = nullptr;
    }
    if (!list.is_array()) {
        DebugHelper::LogError("json: " + logged);
        OpenMessageBox("error_label", LocalisationHelper::Get("error_server_unreadable_answer"),
                       750, 700, [this] { ChangeTab(LevelSelectTabEnum::Campaign); });
        return;
    }
    std::vector<std::shared_ptr<ChallengeLevel>> levels;
    levels.reserve(list.size());
    for (const nlohmann::json& element : list) {
        try {
            auto level = std::make_shared<ChallengeLevel>();
            level->Deserialize(element);
            levels.push_back(std::move(level));
        } catch (const std::exception& e) {
            // One level the game cannot read keeps none of the others from the player.
            DebugHelper::LogError(
                "A listed level is left out: " +
                NetworkManager::Shortened(e.what(), NetworkManager::MAX_LOGGED_ERROR_BYTES));
            DebugHelper::LogError("json: " + logged);
        }
    }
    // The service did send levels, so the text for an empty list would be wrong: it is treated as
    // a failure with a way to ask again.
    if (levels.empty() && !list.empty()) {
        ShowListFailure();
        return;
    }
    // An empty page 1 is a real result and goes on to ShowChallengePage for its hint; an empty
    // later page means that the list ended before it.
    if (list.empty() && _challengeLevelsCurrentPageNumber > 1) {
        ShowNoMoreLevels();
        return;
    }
    ShowChallengePage(levels, list.size());
}

void LevelSelectionPage::ShowNoMoreLevels() {
    // The page before was the last full one: it stays, or the list starts over when it is not
    // the one shown (a page remembered from an earlier visit).
    if (!_shownLevels.empty() && _shownPage == _challengeLevelsCurrentPageNumber - 1) {
        // With page 2 still recorded as shown and page 3 empty, the number goes back from 3 to 2
        // before the redraw, which stores it as the shown page.
        --_challengeLevelsCurrentPageNumber;
        const std::vector<std::shared_ptr<ChallengeLevel>> kept = _shownLevels;
        // Now known to be the last: no next page is offered on it.
        ShowChallengePage(kept, std::min(kept.size(), LEVELS_PER_PAGE_SHOWN));
    } else {
        // Cannot go round in circles: HandleListAnswer does not come here for an empty page 1.
        _challengeLevelsCurrentPageNumber = 1;
        DisplayLoading();
        DisplayChallengeLevels();
    }
    OpenMessageBox("info_label", LocalisationHelper::Get("no_more_levels"), 540, 615, nullptr);
}

void LevelSelectionPage::ShowListFailure() {
    // Only the stored page goes back to 1. The current page number is kept, so a retry asks for
    // the page that failed.
    UserDataManager::StateLevelSelectionChallengeLevelsCurrentPage = 1;
    // A time-out of the user creation can also end here while another tab is open.
    if (_currentTab != LevelSelectTabEnum::Challenge) {
        ChangeTab(LevelSelectTabEnum::Campaign);
        return;
    }
    // The sub-lists, the page arrows and a button to ask again: never a dead "Loading...".
    ClearContent();
    // Forgotten so that ShowChallengeListAgain sends a request instead of drawing an old page.
    _shownLevels.clear();
    _listNeedsRetry = true;
    AddChallengeHeader(0);
    AddCenteredText("list_try_again", "", 0, 0);
    _contentContainer->RunTween(Tween::To(TweenProperty::Alpha, 1, CONTENT_FADE_DURATION));
}

// Asks again for the sub-list and page in force, which after a failure is the page that failed;
// ignored while interaction is blocked or another tab is open.
void LevelSelectionPage::ReloadChallengeLevels() {
    if (IsInteractionBlocked() || _currentTab != LevelSelectTabEnum::Challenge) {
        return;
    }
    DisplayLoading();
    DisplayChallengeLevels();
}

// Unlike an error, a time-out on the challenge tab keeps the player there: ShowListFailure offers
// to ask again.
void LevelSelectionPage::HandleServerTimedOut() {
    _isLoading = false;
    OpenMessageBox("error_label", LocalisationHelper::Get("timeout"), 750, 700, nullptr);
    ShowListFailure();
}

// A reported error leaves no retry on the page: the player goes to the campaign tab and the stored
// page returns to 1.
void LevelSelectionPage::HandleServerReturnedError(const std::string& errorMessage) {
    _isLoading = false;
    UserDataManager::StateLevelSelectionChallengeLevelsCurrentPage = 1;
    // The message is a localisation key of the client, or the service's own text.
    const bool isKey = errorMessage.starts_with("error_server_");
    OpenMessageBox(
        "error_label",
        isKey ? LocalisationHelper::Get(errorMessage) : UIHtmlLabel::EscapeMarkup(errorMessage),
        750, 700, nullptr);
    ChangeTab(LevelSelectTabEnum::Campaign);
}
