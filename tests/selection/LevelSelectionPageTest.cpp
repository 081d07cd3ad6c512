#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/AssetsManager.h"
#include "content/LocalisationHelper.h"
#include "engine/PreferenceStore.h"
#include "network/NetworkManager.h"
#include "network/NetworkTestSupport.h"
#include "selection/LevelSelectionPage.h"
#include "selection/LevelSelectionRules.h"
#include "support/LogCapture.h"
#include "support/RecordingNavigator.h"
#include "ui/BasePopup.h"
#include "ui/UIHtmlLabel.h"
#include "ui/UIMessageBox.h"
#include "ui/UITestScreen.h"
#include "userdata/EncryptedPreferences.h"
#include "userdata/TestServices.h"
#include "userdata/UserDataManager.h"

namespace {

// The catalogue's own worlds, as the shell hands them to the progress store.
class CatalogueWorlds : public WorldCatalogue {
public:
    void SetCurrentWorld(int worldId) override { AssetsManager::SetCurrentWorld(worldId); }
    // Lends the pointer while AssetsManager keeps the world; it is null when no world is set.
    World* CurrentWorld() override { return AssetsManager::CurrentWorld.get(); }
    int CountLevelFiles(int worldId) override { return AssetsManager::CountLevelFiles(worldId); }
};

// A fixed identity for the network manager, separate from UserDataManager::Player: it answers "12"
// even in tests where no player is registered. Its world stays 1 whichever world the page shows.
class Player : public NetworkPlayerContext {
public:
    std::string PlayerId() const override { return "12"; }
    std::string PlayerDisplayName() const override { return "Tester"; }
    int CurrentWorldId() const override { return 1; }
    std::vector<int> ChallengeLevelsBought() const override { return {}; }
};

// The page on a 540 x 960 headless screen with the built art and the English texts, over a
// fresh progress store. Its pictures are written beside the test program, to be looked at.
class LevelSelectionPageTest : public ::testing::Test {
protected:
    LevelSelectionPageTest() : _screen(540, 960), _store(engine::PreferenceStore::OpenInMemory()) {
        AssetsManager::Init();
        LocalisationHelper::SetCurrentLanguage("en");
        UserDataManager::Reset();
        UserDataManager::Player.reset();
        UserDataServices services;
        services.Store = _store.get();
        services.Worlds = &_worlds;
        services.Environment = &_environment;
        services.Requests = &_requests;
        UserDataManager::Init(services);
        NetworkSettings network;
        network.isNetworkReachable = [this] { return _isNetworkReachable; };
        _network = std::make_unique<NetworkManager>(network, _player);
    }
    ~LevelSelectionPageTest() override {
        CloseThePage();
        UserDataManager::Reset();
        EncryptedPreferences::Exit();
    }

    // A client that a level service has configured, whose requests go to a peer that never
    // answers: they wait until the test gives their outcome. Before Open.
    void GoOnline() {
        _service = std::make_unique<TestLevelService>();
        _service->SetConfig(1, _silentPeer.Url());
        NetworkSettings network;
        network.configurationUrl = _service->Url();
        network.isNetworkReachable = [this] { return _isNetworkReachable; };
        _network = std::make_unique<NetworkManager>(network, _player);
        _network->Init();
        for (int frame = 0; frame < 5000 && _network->ServerStatus() != ServerStatusEnum::Available;
             ++frame) {
            _network->Step(1.0f / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_EQ(_network->ServerStatus(), ServerStatusEnum::Available);
    }

    void Open(int worldId) {
        // Closing the previous page lets a test open one world after another.
        CloseThePage();
        // The world is chosen before the page is built, because the page takes no world argument.
        AssetsManager::SetCurrentWorld(worldId);
        _page = std::make_shared<LevelSelectionPage>(_network.get());
        _page->SetNavigator(_navigator);
        _page->Create();
        _screen.Add(_page);
        _screen.Run(0.5f);
    }
    // Does nothing when no page is open, so both Open and the destructor can call it.
    void CloseThePage() {
        if (_page) {
            _page->Destroy();
            _page->RemoveFromParent();
            _page.reset();
        }
    }
    std::filesystem::path Capture(const std::string& name) {
        std::filesystem::path file =
            std::filesystem::path(QUOXLE_SELECTION_SCREENSHOT_DIR) / (name + ".png");
        // A failed capture marks the test as failed but lets it go on.
        EXPECT_TRUE(_screen.App().CaptureScreen(file));
        return file;
    }
    void SetState(int number, LevelStateEnum state) {
        // The key is world, dash, level number: "1-3" is level 3 of world 1. The world is the
        // current one, so it must be set before this is called.
        UserDataManager::CampaignLevelState.Set(
            std::to_string(AssetsManager::CurrentWorld->ID) + "-" + std::to_string(number), state);
    }
    void Register() {
        // The identity goes both into the store and into the live player, with the same id that
        // the network context gives.
        _store->SetString("PlayerId", "12");
        _store->SetString("PlayerDisplayName", "Tester");
        UserDataManager::Player = User("12", "Tester", UserIDType::Internal);
    }
    // Gives the point to tap for a level, counted from 0, in a grid of 30. Cells are relative to
    // the page's content, hence the added CONTENT_Y. The 640 is half the height in page units, not
    // in the 960 pixels of the screen. Index 1 gives X = -85 * 5/7, about -60.7.
    static engine::Vec2 GridButton(int index) {
        const auto cell = LevelSelectionRules::CampaignGridCell(index, 30, 640);
        return {cell.X, cell.Y + LevelSelectionPage::CONTENT_Y};
    }

    // The challenge tab of a registered player, its first list asked for and not answered yet.
    void OpenTheChallengeList() {
        GoOnline();
        Register();
        UserDataManager::HasAcceptedNetworkConnections = true;
        Open(1);
        _page->ChangeTab(LevelSelectTabEnum::Challenge);
        _screen.Run(0.5f);
        ASSERT_TRUE(_page->IsLoading());
    }
    // A list of levels numbered from first, as the service sends it.
    static std::string ListOf(int first, int count) {
        nlohmann::json list = nlohmann::json::array();
        for (int n = first; n < first + count; ++n) {
            list.push_back({{"N", n},
                            {"WI", 1},
                            {"NR", 3},
                            {"NC", 3},
                            {"GM", "01......."},
                            {"SM", ".01......"},
                            {"S", "R0R0"},
                            {"CI", "7"},
                            {"CN", "Marie"},
                            {"CD", "2026-12-01T10:00:00Z"},
                            {"RA", 3.5},
                            {"RN", 2},
                            {"DN", 5}});
        }
        return list.dump();
    }
    void Answer(const std::string& list) {
        _network->RaiseServerReturnedValueEvent(ServerMethodEnum::GetRecentLevels, list);
        _screen.Run(0.5f);
    }
    // The touch areas of the rows now on the list.
    size_t NbRows() const {
        size_t rows = 0;
        for (const auto& child : _page->Content()->GetChildren()) {
            if (std::dynamic_pointer_cast<engine::Button>(child) &&
                child->GetName() != LevelSelectionPage::HEADER_NODE) {
                ++rows;
            }
        }
        return rows;
    }
    size_t NbHeaderNodes() const {
        size_t nodes = 0;
        for (const auto& child : _page->Content()->GetChildren()) {
            nodes += child->GetName() == LevelSelectionPage::HEADER_NODE ? 1 : 0;
        }
        return nodes;
    }
    // The text of the centred message of the list, empty when there is none.
    std::string ListMessage() const {
        for (const auto& child : _page->Content()->GetChildren()) {
            if (auto text = std::dynamic_pointer_cast<UIHtmlLabel>(child)) {
                return text->GetText();
            }
        }
        return "";
    }
    static constexpr engine::Vec2 FIRST_ROW{0, 412 + LevelSelectionPage::CONTENT_Y - 40};
    static constexpr engine::Vec2 NEXT_PAGE{300, 510 + LevelSelectionPage::CONTENT_Y};

    // The message box on the page, if one is open.
    std::shared_ptr<UIMessageBox> OpenBox() {
        for (const auto& child : _page->GetChildren()) {
            if (auto box = std::dynamic_pointer_cast<UIMessageBox>(child)) {
                return box;
            }
        }
        return nullptr;
    }
    void CloseBox() {
        auto box = OpenBox();
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_NE(box, nullptr);
        // Closes the box without a return code; the half second after it lets the page finish
        // closing it.
        box->RaiseClosePopupEvent(std::nullopt);
        _screen.Run(0.5f);
    }

    bool _isNetworkReachable = true;
    UITestScreen _screen;
    std::unique_ptr<engine::PreferenceStore> _store;
    CatalogueWorlds _worlds;
    quoxle_test::TestEnvironment _environment;
    quoxle_test::RecordingRequests _requests;
    Player _player;
    SilentPeer _silentPeer;
    std::unique_ptr<TestLevelService> _service;
    std::unique_ptr<NetworkManager> _network;
    quoxle_test::RecordingNavigator _navigator;
    std::shared_ptr<LevelSelectionPage> _page;
};

TEST_F(LevelSelectionPageTest, EachWorldsGridShowsMedalsStarsResolvedLevelsAndLocks) {
    for (int world = 1; world <= 3; ++world) {
        AssetsManager::SetCurrentWorld(world);
        // 5 points to start, 2 for each medal and 1 for the star: 10 points open 5 levels.
        SetState(1, LevelStateEnum::Badged);
        SetState(2, LevelStateEnum::Stared);
        SetState(3, LevelStateEnum::Resolved);
        SetState(4, LevelStateEnum::Badged);
        Open(world);
        Capture("grid-world" + std::to_string(world));
        const auto& buttons = _page->CampaignLevelButtons();
        ASSERT_EQ(buttons.size(), 30u);
        const char* expected[] = {"level_medal_small",      "level_star_small",
                                  "level_resolved_small",   "level_medal_small",
                                  "level_unresolved_small", "level_unresolved_small"};
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(buttons[i]->BGSprite->GetElementName(), expected[i]) << world << " " << i;
            EXPECT_EQ(buttons[i]->GetLockSprite() != nullptr, i == 5) << world << " " << i;
        }
        EXPECT_NE(buttons[29]->GetLockSprite(), nullptr);
        EXPECT_EQ(buttons[29]->GetNumberLabel()->GetText(), "30");
        EXPECT_FLOAT_EQ(buttons[29]->GetScale(), 5.0f / 7.0f);
        EXPECT_EQ(_page->CurrentTab(), LevelSelectTabEnum::Campaign);
    }
}

// A window made wider shows no black strip beside the page; made taller, the grid hangs from the
// new top, as it does on a page built at that shape.
TEST_F(LevelSelectionPageTest, AResizeLaysThePageOutAgain) {
    Open(1);
    _screen.App().GetStage().SetScreenSize(1080, 960);
    _page->Resize(_screen.Stage().GetVisibleSize());
    // The headless screen keeps its first size: the new shape is judged by the layout alone.
    const PictureBackdrop& backdrop = *_page->Backdrop();
    ASSERT_TRUE(backdrop.IsVisible());
    EXPECT_GE(backdrop.GetNaturalSize().x * backdrop.GetScale(), 1440 - 0.5f);

    // Taller than 16:9: the start-up's letterbox shrinks the stage to a band.
    _screen.App().GetStage().SetScreenSize(540, 1170);
    _screen.App().GetStage().SetScale(1.7777778f / (1170.0f / 540));
    _page->Resize(_screen.Stage().GetVisibleSize());
    const float halfHeight = _screen.Stage().GetVisibleSize().y / 2;
    ASSERT_GT(halfHeight, 640);
    const auto& buttons = _page->CampaignLevelButtons();
    ASSERT_EQ(buttons.size(), 30u);
    for (int i : {0, 29}) {
        EXPECT_FLOAT_EQ(buttons[static_cast<size_t>(i)]->GetY(),
                        LevelSelectionRules::CampaignGridCell(i, 30, halfHeight).Y)
            << i;
    }
}

TEST_F(LevelSelectionPageTest, TheGridOpensALevelsSummaryAndItsPlayButtonTheGame) {
    Open(1);
    // Index 1 is level 2, the number expected in the request below.
    _screen.Tap(GridButton(1));
    _screen.Run(0.6f);
    ASSERT_NE(_page->OpenPopupView(), nullptr);
    EXPECT_FALSE(_page->IsLevelSelectionEnabled());
    // A second touch on the grid under the summary opens nothing more.
    _screen.Tap(GridButton(0));
    // The summary's play button. A single request for level 2 shows that the tap on level 1 just
    // before had no effect.
    _screen.Tap({194, -451});
    _screen.Run(0.5f);
    ASSERT_EQ(_navigator.Requests.size(), 1u);
    EXPECT_EQ(_navigator.Requests[0].Page, PageEnum::GamePage);
    EXPECT_EQ(_navigator.Requests[0].PageLevel->Number, 2);
    EXPECT_EQ(_navigator.Requests[0].Mode, GamePageModeEnum::Game);
    // Choosing to play closes the summary and frees the grid again.
    EXPECT_TRUE(_page->IsLevelSelectionEnabled());
}

TEST_F(LevelSelectionPageTest,
       TheEditorTabWithoutBuildTicketsOffersTheEditorAndGivesWayToTheNextWorld) {
    Register();
    UserDataManager::LandingPermitPoints = 0;
    Open(1);
    _page->ChangeTab(LevelSelectTabEnum::Editor);
    _screen.Run(0.5f);
    Capture("editor-need-more-lpp");
    EXPECT_EQ(_page->CurrentTab(), LevelSelectTabEnum::Editor);
    // Remembered as the challenge tab, so the page opens there next time.
    EXPECT_EQ(UserDataManager::StateLevelSelectionSelectedTab, LevelSelectTabEnum::Challenge);
    EXPECT_TRUE(_page->CampaignLevelButtons().empty());
    _screen.Tap(GridButton(0));
    _screen.Run(0.5f);
    EXPECT_EQ(_page->OpenPopupView(), nullptr);
    EXPECT_TRUE(_navigator.Requests.empty());

    // The text's own button opens the editor.
    const auto& children = _page->Content()->GetChildren();
    ASSERT_EQ(children.size(), 1u);
    auto text = std::dynamic_pointer_cast<UIHtmlLabel>(children[0]);
    ASSERT_NE(text, nullptr);
    // (A button's words wrapped on two lines are two touch areas.)
    ASSERT_FALSE(text->GetButtons().empty());
    _screen.Tap(UITestScreen::CentreOf(*text->GetButtons()[0]));
    ASSERT_EQ(_navigator.Requests.size(), 1u);
    EXPECT_EQ(_navigator.Requests[0].Mode, GamePageModeEnum::Editor);
    EXPECT_EQ(_navigator.Requests[0].PageLevel, nullptr);

    // A rating answer left over from the game page changes nothing here.
    _network->RaiseServerReturnedValueEvent(ServerMethodEnum::RateLevel, "");
    _network->RaiseServerReturnedErrorEvent("RateLevel", "error_server_generic");
    EXPECT_FALSE(_page->IsMessageBoxDisplayed());

    // The next world opens on its campaign grid.
    _screen.Tap({312, 564});
    _screen.Run(1.5f);
    EXPECT_EQ(AssetsManager::CurrentWorld->ID, 2);
    EXPECT_EQ(_page->CurrentTab(), LevelSelectTabEnum::Campaign);
    EXPECT_EQ(_page->CampaignLevelButtons().size(), 30u);
    EXPECT_FLOAT_EQ(_page->GetX(), 0);
}

TEST_F(LevelSelectionPageTest, TheComingSoonWorldHidesTheTabsAndTheBackKeyLeavesForTheFirstWorld) {
    Open(3);
    _screen.Tap({312, 564});
    _screen.Run(1.5f);
    Capture("coming-soon");
    EXPECT_EQ(AssetsManager::CurrentWorld->ID, 4);
    EXPECT_FALSE(_page->NextWorldButton()->IsVisible());
    EXPECT_TRUE(_page->CampaignLevelButtons().empty());
    EXPECT_EQ(_page->Content()->GetChildren().size(), 2u);
    // The tabs are hidden, so touching them does nothing.
    _screen.Tap({0, 416});
    _screen.Run(0.5f);
    EXPECT_FALSE(_page->IsMessageBoxDisplayed());
    _screen.App().PostInput(
        engine::InputEvent{.type = engine::InputEvent::Type::KeyDown, .key = engine::Key::Escape});
    _screen.Run(0.1f);
    EXPECT_EQ(AssetsManager::CurrentWorld->ID, 1);
    ASSERT_EQ(_navigator.Requests.size(), 1u);
    EXPECT_EQ(_navigator.Requests[0].Page, PageEnum::WorldSelectionPage);
}

TEST_F(LevelSelectionPageTest, WithoutNetworkTheChallengeTabExplainsAndGoesBackToTheCampaign) {
    _isNetworkReachable = false;
    Open(1);
    _page->ChangeTab(LevelSelectTabEnum::Challenge);
    _screen.Run(0.6f);
    ASSERT_NE(OpenBox(), nullptr);
    EXPECT_EQ(OpenBox()->GetTitle()->GetText(), LocalisationHelper::Get("error_label"));
    EXPECT_NE(
        OpenBox()->GetMessage()->GetText().find(LocalisationHelper::Get("error_no_internet_play")),
        std::string::npos);
    // Nothing under the box reacts meanwhile.
    _screen.Tap(GridButton(0));
    EXPECT_EQ(_page->OpenPopupView(), nullptr);
    CloseBox();
    EXPECT_EQ(_page->CurrentTab(), LevelSelectTabEnum::Campaign);
    EXPECT_EQ(_page->CampaignLevelButtons().size(), 30u);
}

TEST_F(LevelSelectionPageTest, ARefusedClientVersionShowsItsBoxAndHoldsTheLevelsUntilItCloses) {
    GoOnline();
    Register();
    Open(1);
    _page->ChangeTab(LevelSelectTabEnum::Challenge);
    _screen.Run(0.5f);
    _network->RaiseServerReturnedValueEvent(ServerMethodEnum::GetRecentLevels,
                                            "WRONG_CLIENT_VERSION");
    _screen.Run(0.6f);
    ASSERT_NE(OpenBox(), nullptr);
    EXPECT_EQ(OpenBox()->GetTitle()->GetText(),
              LocalisationHelper::Get("error_server_wrong_client_version_title"));
    EXPECT_FALSE(_page->IsLevelSelectionEnabled());
    EXPECT_FALSE(_page->IsLoading());
    CloseBox();
    EXPECT_TRUE(_page->IsLevelSelectionEnabled());
    EXPECT_EQ(_page->CurrentTab(), LevelSelectTabEnum::Campaign);
}

TEST_F(LevelSelectionPageTest, TheOutcomeOfARequestOfAPageThePlayerHasLeftReachesNoOtherPage) {
    GoOnline();
    Register();
    const auto stepClient = [this](float seconds, const std::function<bool()>& done) {
        for (float elapsed = 0; elapsed < seconds && !done(); elapsed += 0.5f) {
            _network->Step(0.5f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };
    const auto openTheChallengeList = [this] {
        Open(1);
        _page->ChangeTab(LevelSelectTabEnum::Challenge);
        _screen.Run(0.5f);
        ASSERT_TRUE(_page->IsLoading());
    };
    const auto expectStillLoading = [this] {
        _screen.Run(0.5f);
        EXPECT_EQ(OpenBox(), nullptr);
        EXPECT_TRUE(_page->IsLoading());
        EXPECT_EQ(_page->CurrentTab(), LevelSelectTabEnum::Challenge);
    };
    const std::string failure =
        "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 12\r\n\r\nStore hiccup";

    // The first page's list times out after the player has come back to a new page.
    openTheChallengeList();
    stepClient(60, [] { return false; });
    openTheChallengeList();
    stepClient(31, [this] { return _network->NbPendingRequests() < 2; });
    ASSERT_EQ(_network->NbPendingRequests(), 1u);
    expectStillLoading();

    // The second page's list fails after the player has come back to a third.
    openTheChallengeList();
    // The connections in the order they came: the first page's, long given up, then the second's.
    stepClient(10, [this, &failure] {
        _silentPeer.AcceptNextAndSend(failure);
        return _network->NbPendingRequests() < 2;
    });
    ASSERT_EQ(_network->NbPendingRequests(), 1u);
    expectStillLoading();

    // The third page's own failure reaches it.
    stepClient(10, [this, &failure] {
        _silentPeer.AcceptNextAndSend(failure);
        return _network->NbPendingRequests() == 0;
    });
    _screen.Run(0.5f);
    ASSERT_NE(OpenBox(), nullptr);
    EXPECT_NE(
        OpenBox()->GetMessage()->GetText().find(LocalisationHelper::Get("error_server_failed")),
        std::string::npos);
}

TEST_F(LevelSelectionPageTest, ANewPlayerAnswerThatIsNotANumberStoresNoPlayer) {
    GoOnline();
    Open(1);
    // The challenge tab asks for a player each time, as a wrong answer leads back to the campaign.
    const auto askForAPlayer = [this] {
        _page->ChangeTab(LevelSelectTabEnum::Challenge);
        _screen.Run(0.5f);
        ASSERT_TRUE(_page->IsLoading());
    };
    for (const char* answer : {"", "12a", "-3"}) {
        askForAPlayer();
        _network->RaiseServerReturnedValueEvent(ServerMethodEnum::CreateNewInternalUser, answer);
        _screen.Run(0.3f);
        EXPECT_FALSE(UserDataManager::IsPlayerRegistered()) << answer;
        // Back on the campaign tab, told why.
        ASSERT_NE(OpenBox(), nullptr) << answer;
        EXPECT_NE(
            OpenBox()->GetMessage()->GetText().find(LocalisationHelper::Get("error_new_player")),
            std::string::npos);
        CloseBox();
        EXPECT_EQ(_page->CurrentTab(), LevelSelectTabEnum::Campaign);
    }
    askForAPlayer();
    _network->RaiseServerReturnedValueEvent(ServerMethodEnum::CreateNewInternalUser, "4071");
    _screen.Run(0.6f);
    EXPECT_TRUE(UserDataManager::IsPlayerRegistered());
    EXPECT_EQ(UserDataManager::Player->DisplayName, "User4071");
    ASSERT_NE(OpenBox(), nullptr);
    EXPECT_NE(OpenBox()->GetMessage()->GetText().find("User4071"), std::string::npos);
}

}  // namespace

namespace {

TEST_F(LevelSelectionPageTest, APageShowsNineRowsAndItsRowsOpenNothingWhileTheNextPageLoads) {
    OpenTheChallengeList();
    // More than the frame holds: nine are shown, and the next page is offered.
    Answer(ListOf(1, 12));
    Capture("list-twelve-levels");
    EXPECT_EQ(NbRows(), 9u);
    _screen.Tap(NEXT_PAGE);
    _screen.Run(0.5f);
    ASSERT_TRUE(_page->IsLoading());
    EXPECT_EQ(_page->PageNumber(), 2);
    Capture("list-loading");
    // The rows of the first page are gone from sight: touching where they were opens nothing.
    _screen.Tap(FIRST_ROW);
    _screen.Run(0.5f);
    EXPECT_EQ(_page->OpenPopupView(), nullptr);
    EXPECT_TRUE(_page->IsLevelSelectionEnabled());
}

TEST_F(LevelSelectionPageTest, ARefusedPageIsNotRememberedAndTheNextVisitOpensTheFirstPage) {
    OpenTheChallengeList();
    Answer(ListOf(1, 9));
    _screen.Tap(NEXT_PAGE);
    _screen.Run(0.5f);
    _network->RaiseServerReturnedErrorEvent("GetRecentLevels",
                                            "Malformed or out of range page number");
    _screen.Run(0.5f);
    CloseBox();
    EXPECT_EQ(UserDataManager::StateLevelSelectionChallengeLevelsCurrentPage, 1);
    _page->ChangeTab(LevelSelectTabEnum::Challenge);
    _screen.Run(0.5f);
    EXPECT_EQ(_page->PageNumber(), 1);
}

TEST_F(LevelSelectionPageTest, AfterATimeOutTheSubListsAndTheTabOfferAnotherTry) {
    OpenTheChallengeList();
    _network->RaiseServerTimedOutEvent("GetRecentLevels");
    _screen.Run(0.5f);
    CloseBox();
    Capture("list-after-timeout");
    EXPECT_FALSE(_page->IsLoading());
    // The sub-list buttons are there, and the challenge tab asks again.
    EXPECT_GE(NbHeaderNodes(), 5u);
    _screen.Tap({0, 416});
    _screen.Run(0.5f);
    EXPECT_TRUE(_page->IsLoading());
}

TEST_F(LevelSelectionPageTest, WhileAListLoadsTheTabsWorkAndLeavingDropsTheRequest) {
    OpenTheChallengeList();
    _screen.Tap({-240, 416});
    _screen.Run(0.5f);
    EXPECT_EQ(_page->CurrentTab(), LevelSelectTabEnum::Campaign);
    EXPECT_FALSE(_page->IsLoading());
    // The list that arrives now finds nobody waiting for it.
    Answer(ListOf(1, 3));
    EXPECT_EQ(NbRows(), 0u);
    EXPECT_EQ(_page->CampaignLevelButtons().size(), 30u);
}

TEST_F(LevelSelectionPageTest, AnUnreadableLevelIsLeftOutOfItsPageAndItsAnswerLoggedShort) {
    OpenTheChallengeList();
    nlohmann::json list = nlohmann::json::parse(ListOf(1, 3));
    // Between two good levels, one whose date is 20,000 characters of nonsense.
    list[1]["CD"] = std::string(20000, 'x');
    LogCapture log;
    Answer(list.dump());
    EXPECT_EQ(NbRows(), 2u);
    EXPECT_GE(NbHeaderNodes(), 5u);
    for (const auto& line : log.Lines) {
        EXPECT_LE(line.second.size(), 2000u) << line.second.substr(0, 100);
    }
}

TEST_F(LevelSelectionPageTest, EmptyListsSayWhyAndAnEmptyNextPageKeepsTheLastFullOne) {
    OpenTheChallengeList();
    Answer("[]");
    EXPECT_NE(ListMessage().find(LocalisationHelper::Get("no_levels_yet")), std::string::npos)
        << ListMessage();
    _page->HandleSubListReleased(ChallengeLevelsSortingEnum::Top);
    _screen.Run(0.5f);
    _network->RaiseServerReturnedValueEvent(ServerMethodEnum::GetTopLevels, "[]");
    _screen.Run(0.5f);
    EXPECT_NE(ListMessage().find(LocalisationHelper::Get("no_levels_yet")), std::string::npos);

    // Nine levels, a next page that turns out empty.
    _page->HandleSubListReleased(ChallengeLevelsSortingEnum::Recent);
    _screen.Run(0.5f);
    Answer(ListOf(1, 9));
    _screen.Tap(NEXT_PAGE);
    _screen.Run(0.5f);
    Answer("[]");
    Capture("list-no-more-levels");
    EXPECT_EQ(_page->PageNumber(), 1);
    EXPECT_EQ(UserDataManager::StateLevelSelectionChallengeLevelsCurrentPage, 1);
    EXPECT_EQ(NbRows(), 9u);
    ASSERT_NE(OpenBox(), nullptr);
    EXPECT_NE(OpenBox()->GetMessage()->GetText().find(LocalisationHelper::Get("no_more_levels")),
              std::string::npos);
}

}  // namespace

namespace {

TEST_F(LevelSelectionPageTest,
       RowsKeepLongNamesAndCountsInTheirColumnsAndASummaryLeavesTheListAsItWas) {
    OpenTheChallengeList();
    nlohmann::json list = nlohmann::json::parse(ListOf(987654321, 9));
    const char* names[] = {"WWWWWWWWWWWWWWWW", "MMMMMMMMMMMMM", "Zoë Ånström-Ångel", "<b>bold</b>",
                           "\xE6\xBC\xA2\xE5\xAD\x97\xE6\xBC\xA2\xE5\xAD\x97\xE6\xBC\xA2"};
    for (size_t i = 0; i < std::size(names); ++i) {
        list[i]["CN"] = names[i];
    }
    list[0]["RN"] = 123456;
    list[0]["DN"] = 987654321;
    Answer(list.dump());
    Capture("list-long-names");
    for (const auto& child : _page->Content()->GetChildren()) {
        auto label = std::dynamic_pointer_cast<UILabel>(child);
        if (!label) {
            continue;
        }
        const float width = label->GetTextWidth() * label->GetScale();
        // The number and name column, and the counts column.
        if (label->GetX() == -125) {
            EXPECT_LE(width, 220.5f) << label->GetText();
        } else if (label->GetX() == 280) {
            EXPECT_LE(width, 130.5f) << label->GetText();
        }
    }

    // A summary opened from the list and closed leaves it as it was, without asking again.
    _screen.Tap(FIRST_ROW);
    _screen.Run(0.6f);
    ASSERT_NE(_page->OpenPopupView(), nullptr);
    const size_t pending = _network->NbPendingRequests();
    _page->OpenPopupView()->RaiseClosePopupEvent(std::nullopt);
    _screen.Run(0.5f);
    EXPECT_FALSE(_page->IsLoading());
    EXPECT_EQ(_network->NbPendingRequests(), pending);
    EXPECT_EQ(NbRows(), 9u);
}

}  // namespace
