// The game page in its editor and preview modes, offline and against a real level service.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "content/LocalisationHelper.h"
#include "editor/EditorToolboxView.h"
#include "editor/LevelPublication.h"
#include "editor/PendingPostCheck.h"
#include "model/Config.h"
#include "network/FaultProxy.h"
#include "play/GameManager.h"
#include "play/OnlineGamePageFixture.h"
#include "popups/LevelResultSummaryView.h"
#include "ui/TutorialInstructionView.h"
#include "ui/UIHtmlLabel.h"
#include "ui/UIMessageBox.h"
#include "ui/UIShadowedLabel.h"
#include "ui/UITwoButtonsMessageBox.h"
#include "views/GamePageLayout.h"

namespace {

using quoxle_test::OnlineGamePageTest;

class GamePageEditorTest : public OnlineGamePageTest {
protected:
    GamePageEditorTest() : OnlineGamePageTest(3) {
        AssetsManager::CurrentWorld = AssetsManager::GetWorld(3);
        // Publishing one level costs one point, so the tests read 0 after a successful post and 1
        // when nothing was spent.
        UserDataManager::LandingPermitPoints = 1;
    }

    // Waits for the service to be reported available before registering. A failed ASSERT here
    // leaves just this helper, not the calling test.
    void GoOnline() {
        Client.Init();
        ASSERT_TRUE(Until([this] { return Client.ServerStatus() == ServerStatusEnum::Available; }));
        Register();
    }

    // No level is passed, so the page makes its own, which tests read later through Page->Level or
    // Page->ChallengeLevel.
    void OpenEditor() {
        Page = std::make_shared<GamePage>(nullptr, GamePageModeEnum::Editor, &Client, -1, -1);
        Page->SetNavigator(Navigation);
        Stage.AddChild(Page);
        Page->Create();
        Run(0.5f);
    }

    // A touch on the centre of a square of the board being painted, as the finger gives it.
    void Tap(int row, int col) {
        for (const auto& square : Page->Editor()->EditedBoardView()->BoardSquareViews) {
            if (square->Row == row && square->Col == col) {
                const engine::Vec2 p = square->LocalToStage({0, 0});
                Stage.TouchDown(0, Pixel(p.x, p.y));
                Stage.TouchUp(0, Pixel(p.x, p.y));
                return;
            }
        }
        FAIL() << "no square " << row << ", " << col;
    }

    void Paint(char tool, std::vector<std::pair<int, int>> cells) {
        Page->Editor()->SetCurrentTool(EditorTool(tool));
        for (const auto& [row, col] : cells) {
            Tap(row, col);
        }
    }

    // A label of the page's own with the key's text.
    bool IsShown(const std::string& key) {
        for (const auto& child : Page->GetChildren()) {
            const auto label = std::dynamic_pointer_cast<UIShadowedLabel>(child);
            if (label && label->GetText() == LocalisationHelper::Get(key)) {
                return true;
            }
        }
        return false;
    }

    // Raises the popup's close event with the code its button would give, then runs half a second
    // so that the page can react.
    void ClosePopup(const std::string& code) {
        ASSERT_TRUE(Page->GetOpenPopup());
        Page->GetOpenPopup()->RaiseClosePopupEvent(code);
        Run(0.5f);
    }

    // The 4 x 6 world-3 level: two ships of each of two colours, a black hole, two teleports.
    void BuildLevel() {
        OpenEditor();
        Page->Editor()->EditorNextButton_SignalRelease();
        ASSERT_EQ(Page->Editor()->EditorStep(), EditorStepEnum::SetVehiclesMatrix);
        Paint('0', {{0, 0}, {1, 0}});
        Paint('1', {{0, 3}, {1, 3}});
        Paint(' ', {{3, 1}});
        Paint('t', {{5, 0}, {5, 3}});
        Run(0.5f);
        Page->Editor()->EditorNextButton_SignalRelease();
        ASSERT_EQ(Page->Editor()->EditorStep(), EditorStepEnum::SetPassengersMatrix);
        Run(1);
    }

    // A 3 x 3 world-3 level of the player's: ships of colours a and b in the first two cells of
    // the top row, their aliens one cell to the right.
    static ChallengeLevel SmallLevel(char a, char b) {
        ChallengeLevel level(*UserDataManager::Player);
        level.WorldID = 3;
        std::string goal(9, '.');
        std::string start = goal;
        goal[0] = start[1] = a;
        goal[1] = start[2] = b;
        level.GoalMatrix = ItemMatrix<Vehicle>(3, 3, goal);
        level.StartMatrix = ItemMatrix<Passenger>(3, 3, start);
        level.Solution = Solution("R0R0");
        return level;
    }

    // Posted by the client alone, no editor; the service's answer (the level's number).
    std::string PostDirectly(const ChallengeLevel& level) {
        Client.ClearLastReturnedValue();
        Client.PostNewLevel(level);
        EXPECT_TRUE(Until([this] { return Client.ServerReturnedValue().has_value(); }));
        return Client.ServerReturnedValue().value_or("");
    }

    // Remembered as the post of an earlier run, whose game was killed before its answer.
    static void RememberAsAnEarlierRunsPost(const ChallengeLevel& level) {
        LevelPublication::RememberPendingPost(level);
        LevelPublication::PostAbandoned();
    }

    // That level shuffled by columns 0 and 3 up and tested as it stands: the publishing form.
    void OpenPublishingForm() {
        BuildLevel();
        Page->HandleSlide(DirectionEnum::Up, 0);
        Run(0.5f);
        Page->HandleSlide(DirectionEnum::Up, 3);
        Run(0.5f);
        Page->Editor()->EditorNextButton_SignalRelease();
        Run(1.5f);
        Page->Editor()->EditorNextButton_SignalRelease();
    }

    void SettleWhilePublishing(bool settledBehindTheBox);
};

TEST_F(GamePageEditorTest, SizingStartsAtFourBySixAndStopsAtSevenColumns) {
    UserDataManager::SetPlayer(User("5"));
    OpenEditor();
    EXPECT_EQ(Page->Editor()->EditorStep(), EditorStepEnum::SetDimensions);
    ASSERT_TRUE(Page->Editor()->EditorBoardSizeLabel());
    EXPECT_EQ(Page->Editor()->EditorBoardSizeLabel()->GetText(), "4 x 6");
    for (int i = 0; i < 4; ++i) {
        Page->Editor()->EditedBoardView()->AddCol();
    }
    EXPECT_EQ(Page->Editor()->EditorBoardSizeLabel()->GetText(), "7 x 6");
    // The step's instruction slides in after a second and out five seconds later.
    std::shared_ptr<TutorialInstructionView> panel;
    for (const auto& child : Page->Editor()->EditorContainer()->GetChildren()) {
        if (auto found = std::dynamic_pointer_cast<TutorialInstructionView>(child)) {
            panel = found;
        }
    }
    ASSERT_TRUE(panel);
    Run(1);
    EXPECT_TRUE(panel->IsDisplayed);
    Run(5);
    EXPECT_FALSE(panel->IsDisplayed);
    Page->Editor()->EditorNextButton_SignalRelease();
    EXPECT_EQ(Page->Editor()->EditorStep(), EditorStepEnum::SetVehiclesMatrix);
    EXPECT_EQ(Page->VehicleMatrix().NbCols, 7);
    EXPECT_EQ(Page->VehicleMatrix().NbItems(), 0);
    ASSERT_TRUE(Page->Editor()->CurrentTool());
    EXPECT_EQ(Page->Editor()->CurrentTool()->Trait->Data(), '4');
}

// The step's instruction leaves the whole board in sight, the tallest one too.
TEST_F(GamePageEditorTest, TheInstructionPanelCoversNoSquareOfTheBoard) {
    UserDataManager::SetPlayer(User("5"));
    for (const int nbRows : {3, 6, Config::MAX_NB_ROWS}) {
        OpenEditor();
        auto sizing = Page->Editor()->EditedBoardView();
        while (sizing->NbRows < nbRows) {
            sizing->AddRow();
        }
        while (sizing->NbRows > nbRows) {
            sizing->RemoveRow();
        }
        Page->Editor()->EditorNextButton_SignalRelease();
        Run(1.5f);
        std::shared_ptr<TutorialInstructionView> panel;
        for (const auto& child : Page->Editor()->EditorContainer()->GetChildren()) {
            if (auto found = std::dynamic_pointer_cast<TutorialInstructionView>(child)) {
                panel = found;
            }
        }
        ASSERT_TRUE(panel);
        ASSERT_TRUE(panel->IsDisplayed);
        // A short board leaves the lessons' place at the top free.
        EXPECT_EQ(panel->DisplayedY() > 0, nbRows == 3) << nbRows;
        const engine::Vec2 low = panel->LocalToStage(
            {-TutorialInstructionView::WIDTH / 2, -TutorialInstructionView::HEIGHT / 2});
        const engine::Vec2 high = panel->LocalToStage(
            {TutorialInstructionView::WIDTH / 2, TutorialInstructionView::HEIGHT / 2});
        const auto board = Page->Editor()->EditedBoardView();
        ASSERT_EQ(board->NbRows, nbRows);
        for (const auto& square : board->BoardSquareViews) {
            const engine::Rect r = board->SquareBounds(*square);
            const engine::Vec2 a = board->LocalToStage({r.x, r.y});
            const engine::Vec2 b = board->LocalToStage({r.x + r.width, r.y + r.height});
            const bool apart = std::max(a.y, b.y) <= std::min(low.y, high.y) ||
                               std::min(a.y, b.y) >= std::max(low.y, high.y);
            EXPECT_TRUE(apart) << nbRows << " rows: square " << square->Row << ", " << square->Col;
        }
        if (nbRows == Config::MAX_NB_ROWS) {
            // Over the bottom bar, a touch on the panel sends it away, not the level onwards.
            const engine::Vec2 next =
                Page->LocalToStage({GamePageLayout::SIDE_BUTTON_X, GamePageLayout::BOTTOM_BAR_Y});
            Stage.TouchDown(0, Pixel(next.x, next.y));
            Stage.TouchUp(0, Pixel(next.x, next.y));
            Run(0.5f);
            EXPECT_FALSE(panel->IsDisplayed);
            EXPECT_FALSE(Page->IsMessageBoxDisplayed());
            EXPECT_EQ(Page->Editor()->EditorStep(), EditorStepEnum::SetVehiclesMatrix);
        }
        Page->RemoveFromParent();
    }
}

TEST_F(GamePageEditorTest, ToolboxOffersTheWorldsToolsAndClosesOnItsButton) {
    UserDataManager::SetPlayer(User("5"));
    for (int world : {1, 2, 3}) {
        AssetsManager::CurrentWorld = AssetsManager::GetWorld(world);
        EditorToolboxView toolbox;
        std::vector<std::pair<char, float>> found;
        for (const auto& button : toolbox.ToolButtons()) {
            const char c = std::any_cast<char>(button->Button->GetUserData());
            if (c == '.' || c == ' ' || c == 't') {
                found.emplace_back(c, button->GetX());
            }
        }
        const std::vector<std::vector<std::pair<char, float>>> expected = {
            {{'.', 0}}, {{'.', -150}, {' ', 100}}, {{'.', -150}, {' ', 0}, {'t', 150}}};
        EXPECT_EQ(found, expected[static_cast<size_t>(world - 1)]) << world;
        EXPECT_EQ(toolbox.ToolButtons().size(), found.size() + 5);
    }
    OpenEditor();
    Page->Editor()->EditorNextButton_SignalRelease();
    Page->Editor()->DisplayEditorToolbox();
    EXPECT_TRUE(Page->Editor()->IsEditorToolboxOpened());
    Page->Editor()->DisplayEditorToolbox();
    EXPECT_FALSE(Page->Editor()->IsEditorToolboxOpened());
    EXPECT_EQ(Page->Editor()->CurrentTool()->Trait->Data(), '4');
    Page->Editor()->DisplayEditorToolbox();
    ClosePopup("t");
    EXPECT_FALSE(Page->Editor()->IsEditorToolboxOpened());
    EXPECT_EQ(Page->Editor()->CurrentTool()->Type, EditorToolTypeEnum::Teleport);
}

TEST_F(GamePageEditorTest, WarningsKeepTheCreatorInTheStep) {
    UserDataManager::SetPlayer(User("5"));
    OpenEditor();
    Page->Editor()->EditorNextButton_SignalRelease();
    Paint('0', {{0, 0}});
    Page->Editor()->EditorNextButton_SignalRelease();
    EXPECT_EQ(Page->Editor()->EditorStep(), EditorStepEnum::SetVehiclesMatrix);
    EXPECT_TRUE(std::dynamic_pointer_cast<UIMessageBox>(Page->GetChildren().back()));
    EXPECT_TRUE(Page->IsPopupDisplayed());
    Page->GetChildren().back()->RemoveFromParent();
}

TEST_F(GamePageEditorTest, ShuffleRulesAndATestThatReplacesTheSolution) {
    UserDataManager::SetPlayer(User("5"));
    BuildLevel();
    // Two moves that undo each other give the solved position back.
    Page->HandleSlide(DirectionEnum::Up, 0);
    Run(0.5f);
    Page->HandleSlide(DirectionEnum::Down, 0);
    Run(0.5f);
    EXPECT_EQ(GameManager::NbMoves(), 2);
    EXPECT_FALSE(Page->Editor()->ValidatePassengerMatrix());
    EXPECT_EQ(Page->Editor()->EditorStep(), EditorStepEnum::SetPassengersMatrix);
    Page->GetOpenPopup()->RaiseClosePopupEvent(std::nullopt);
    Run(0.5f);
    // Up column 0 twice puts the '0' of row 1 on row 3... then right on row 3 would carry it
    // onto the black hole of column 1: refused, nothing recorded.
    Page->HandleSlide(DirectionEnum::Up, 0);
    Run(0.5f);
    Page->HandleSlide(DirectionEnum::Up, 0);
    Run(0.5f);
    Page->HandleSlide(DirectionEnum::Right, 3);
    Run(0.5f);
    EXPECT_EQ(GameManager::NbMoves(), 4);
    Page->HandleSlide(DirectionEnum::Up, 3);
    Run(0.5f);
    EXPECT_EQ(GameManager::NbMoves(), 5);
    Page->Editor()->EditorNextButton_SignalRelease();
    ASSERT_EQ(Page->Editor()->EditorStep(), EditorStepEnum::TestLevel);
    // The way back passes the solved position before the two undoing moves: it stops there.
    EXPECT_EQ(Page->Level->Solution.Serialize(), "D3D0D0");
    Run(1.5f);
    // Column 0 down three times on a 6-row board is up three times: a longer way round.
    for (const auto& [direction, index] :
         std::vector<std::pair<DirectionEnum, int>>{{DirectionEnum::Down, 3},
                                                    {DirectionEnum::Up, 0},
                                                    {DirectionEnum::Up, 0},
                                                    {DirectionEnum::Up, 0},
                                                    {DirectionEnum::Up, 0}}) {
        Page->HandleSlide(direction, index);
        Run(0.5f);
    }
    ASSERT_TRUE(GameManager::GameEnded);
    EXPECT_FALSE(GameManager::GameResult.HasMadeABetterScore);
    EXPECT_EQ(Page->Level->Solution.Serialize(), "D3D0D0");
    // A restarted test keeps the start and the solution.
    ClosePopup(LevelResultSummaryView::RESTART_RETURN_CODE);
    EXPECT_EQ(Page->Editor()->EditorStep(), EditorStepEnum::TestLevel);
    EXPECT_EQ(Page->Level->Solution.Serialize(), "D3D0D0");
    EXPECT_FALSE(GameManager::GameEnded);
}

// Back and forth at the start of the shuffle, the warning, then shuffling on: the service takes
// the level with the way back cut where it is first won.
TEST_F(GamePageEditorTest, AShuffleThatPassesTheSolvedPositionPublishes) {
    GoOnline();
    BuildLevel();
    Page->HandleSlide(DirectionEnum::Left, 0);
    Run(0.5f);
    Page->HandleSlide(DirectionEnum::Right, 0);
    Run(0.5f);
    Page->Editor()->EditorNextButton_SignalRelease();
    ASSERT_EQ(Page->Editor()->EditorStep(), EditorStepEnum::SetPassengersMatrix);
    ClosePopup("Ok");
    Page->HandleSlide(DirectionEnum::Up, 0);
    Run(0.5f);
    Page->HandleSlide(DirectionEnum::Up, 3);
    Run(0.5f);
    Page->Editor()->EditorNextButton_SignalRelease();
    ASSERT_EQ(Page->Editor()->EditorStep(), EditorStepEnum::TestLevel);
    EXPECT_EQ(Page->Level->Solution.Serialize(), "D3D0");
    Run(1.5f);
    Page->Editor()->EditorNextButton_SignalRelease();
    ClosePopup(LevelResultSummaryView::PUBLISH_LEVEL_RETURN_CODE);
    ASSERT_TRUE(Until([this] { return Page->Level->Number > 0; }));
    EXPECT_EQ(UserDataManager::LandingPermitPoints, 0);
}

TEST_F(GamePageEditorTest, OfflinePublishingSpendsNothingAndKeepsTheLevel) {
    UserDataManager::SetPlayer(User("5"));
    IsReachable = false;
    BuildLevel();
    Page->HandleSlide(DirectionEnum::Up, 0);
    Run(0.5f);
    Page->HandleSlide(DirectionEnum::Up, 3);
    Run(0.5f);
    Page->Editor()->EditorNextButton_SignalRelease();
    Run(1.5f);
    // Mid-test: the publishing form, without a result.
    Page->Editor()->GetPublishButton()->Button->ReleaseEvent.Raise(
        *Page->Editor()->GetPublishButton()->Button);
    EXPECT_EQ(Page->Editor()->EditorStep(), EditorStepEnum::PublishLevel);
    ClosePopup(LevelResultSummaryView::PUBLISH_LEVEL_RETURN_CODE);
    EXPECT_EQ(UserDataManager::LandingPermitPoints, 1);
    auto box = std::dynamic_pointer_cast<UIMessageBox>(Page->GetChildren().back());
    ASSERT_TRUE(box);
    box->RaiseClosePopupEvent("Ok");
    Run(0.5f);
    // The form is back, and publishes when the network is.
    EXPECT_TRUE(std::dynamic_pointer_cast<LevelResultSummaryView>(Page->GetOpenPopup()));
    EXPECT_EQ(Page->Editor()->PostedLevel()->GoalMatrix.NbItems(), 7);
}

TEST_F(GamePageEditorTest, ATestLostInTheBlackHoleStillPublishesTheRecordedSolution) {
    UserDataManager::SetPlayer(User("5"));
    IsReachable = false;
    BuildLevel();
    Page->HandleSlide(DirectionEnum::Up, 0);
    Run(0.5f);
    Page->HandleSlide(DirectionEnum::Up, 3);
    Run(0.5f);
    Page->Editor()->EditorNextButton_SignalRelease();
    Run(1.5f);
    // Up column 0, then right on row 3: the '0' alien falls into the black hole.
    Page->HandleSlide(DirectionEnum::Up, 0);
    Run(0.5f);
    Page->HandleSlide(DirectionEnum::Right, 3);
    Run(2);
    auto summary = std::dynamic_pointer_cast<LevelResultSummaryView>(Page->GetOpenPopup());
    ASSERT_TRUE(summary);
    EXPECT_TRUE(GameManager::GameResult.HasLostBeforeTheEnd());
    ClosePopup(LevelResultSummaryView::PUBLISH_LEVEL_RETURN_CODE);
    EXPECT_EQ(Page->Editor()->PostedLevel()->Solution.Serialize(), "D3D0");
    EXPECT_EQ(UserDataManager::LandingPermitPoints, 1);
}

TEST_F(GamePageEditorTest, APostSpendsOneTicketAndTheLevelCanBeFound) {
    GoOnline();
    OpenPublishingForm();
    ClosePopup(LevelResultSummaryView::PUBLISH_LEVEL_RETURN_CODE);
    ASSERT_TRUE(Until([this] { return Page->Level->Number > 0; }));
    EXPECT_EQ(UserDataManager::LandingPermitPoints, 0);
    const int number = Page->Level->Number;

    Client.DownloadLevel(*Page->Level);
    ASSERT_TRUE(Until([this] { return Client.ServerReturnedValue().has_value(); }));
    ChallengeLevel downloaded;
    downloaded.Deserialize(*Client.ServerReturnedValue());
    EXPECT_EQ(downloaded.Number, number);
    EXPECT_EQ(downloaded.WorldID, 3);
    EXPECT_EQ(downloaded.GoalMatrix.Serialize(), Page->Level->GoalMatrix.Serialize());
    EXPECT_EQ(downloaded.Solution.Serialize(), "D3D0");
}

// A post that fails (a closed connection, a 503, an answer that never comes) keeps the level:
// the box closes onto the publishing form, whose publish button tries again. The ticket goes
// only with the service's number, and the post whose answer was lost, sent again, stores the
// level once.
TEST_F(GamePageEditorTest, AFailedPostKeepsTheLevelAndItsRetryStoresItOnce) {
    FaultProxy proxy(Service.Url());
    Service.SetConfig(1, proxy.Url());
    GoOnline();
    OpenPublishingForm();
    const auto boxShown = [this] {
        return std::dynamic_pointer_cast<UIMessageBox>(Page->GetChildren().back()) != nullptr;
    };
    for (const FaultProxy::Fault fault :
         {FaultProxy::Fault::CloseConnection, FaultProxy::Fault::ServiceUnavailable,
          FaultProxy::Fault::SwallowAnswer}) {
        proxy.FailNext("level", fault);
        ClosePopup(LevelResultSummaryView::PUBLISH_LEVEL_RETURN_CODE);
        if (fault == FaultProxy::Fault::SwallowAnswer) {
            EXPECT_TRUE(IsShown("sending_level_label"));
        }
        // The client's wait of 90 s, in frames of half a second.
        ASSERT_TRUE(Until(boxShown, 3000, 0.5f)) << static_cast<int>(fault);
        EXPECT_EQ(UserDataManager::LandingPermitPoints, 1);
        // A service that says it is unavailable stored nothing; after the others the level may
        // be online.
        EXPECT_EQ(LevelPublication::HasPendingPost(),
                  fault != FaultProxy::Fault::ServiceUnavailable)
            << static_cast<int>(fault);
        std::dynamic_pointer_cast<UIMessageBox>(Page->GetChildren().back())
            ->RaiseClosePopupEvent("Ok");
        Run(0.5f);
        EXPECT_TRUE(PageRequests.empty()) << static_cast<int>(fault);
        ASSERT_TRUE(std::dynamic_pointer_cast<LevelResultSummaryView>(Page->GetOpenPopup()))
            << static_cast<int>(fault);
        EXPECT_EQ(Page->Editor()->EditorStep(), EditorStepEnum::PublishLevel);
        EXPECT_EQ(Page->Editor()->PostedLevel()->GoalMatrix.NbItems(), 7);
        EXPECT_FALSE(IsShown("sending_level_label"));
    }
    ClosePopup(LevelResultSummaryView::PUBLISH_LEVEL_RETURN_CODE);
    ASSERT_TRUE(Until([this] { return Page->Level->Number > 0; }));
    EXPECT_EQ(UserDataManager::LandingPermitPoints, 0);
    EXPECT_EQ(proxy.NbForwarded("level"), 2);
    Client.GetUserLevels(1);
    ASSERT_TRUE(Until([this] { return Client.ServerReturnedValue().has_value(); }));
    const auto mine = nlohmann::json::parse(*Client.ServerReturnedValue());
    ASSERT_EQ(mine.size(), 1u) << mine;
    EXPECT_EQ(mine[0]["N"], Page->Level->Number);
}

// Without a build ticket the creator builds and tests, and publishing says why it cannot happen.
TEST_F(GamePageEditorTest, WithoutATicketNothingIsPostedAndTheFormSaysWhy) {
    UserDataManager::LandingPermitPoints = 0;
    GoOnline();
    OpenPublishingForm();
    ClosePopup(LevelResultSummaryView::PUBLISH_LEVEL_RETURN_CODE);
    Until([] { return false; }, 60);
    auto box = std::dynamic_pointer_cast<UIMessageBox>(Page->GetChildren().back());
    ASSERT_TRUE(box);
    EXPECT_NE(box->GetMessage()->GetText().find(LocalisationHelper::Get("publish_needs_ticket")),
              std::string::npos);
    EXPECT_EQ(Page->Level->Number, 0);
    EXPECT_FALSE(LevelPublication::HasPendingPost());
    box->RaiseClosePopupEvent("Ok");
    Run(0.5f);
    EXPECT_TRUE(std::dynamic_pointer_cast<LevelResultSummaryView>(Page->GetOpenPopup()));
    EXPECT_EQ(UserDataManager::LandingPermitPoints, 0);
    Client.GetUserLevels(1);
    ASSERT_TRUE(Until([this] { return Client.ServerReturnedValue().has_value(); }));
    EXPECT_EQ(*Client.ServerReturnedValue(), "[]");
}

// A game killed while its post was in flight: the next editor tells the creator what became of
// it, from the creator's list, and spends the ticket once for a level that went online.
TEST_F(GamePageEditorTest, APostOfAKilledGameIsSettledWhenTheEditorOpens) {
    GoOnline();
    // It reached the service, but its answer never reached the game.
    ChallengeLevel level = SmallLevel('0', '1');
    const std::string number = PostDirectly(level);
    RememberAsAnEarlierRunsPost(level);
    UserDataManager::LandingPermitPoints = 2;
    const int created = UserDataManager::NbLevelsCreated;

    const auto box = [this] {
        return std::dynamic_pointer_cast<UIMessageBox>(Page->GetChildren().back());
    };
    OpenEditor();
    ASSERT_TRUE(Until([&] { return box() != nullptr; }));
    EXPECT_NE(box()->GetMessage()->GetText().find(LocalisationHelper::Get("pending_post_online") +
                                                  " " + number),
              std::string::npos);
    EXPECT_EQ(UserDataManager::LandingPermitPoints, 1);
    EXPECT_EQ(UserDataManager::NbLevelsCreated, created + 1);
    EXPECT_FALSE(LevelPublication::HasPendingPost());
    box()->RaiseClosePopupEvent("Ok");
    Run(0.5f);
    EXPECT_EQ(Page->Editor()->EditorStep(), EditorStepEnum::SetDimensions);

    // One that never reached the service costs nothing, and the creator may post it now.
    level = SmallLevel('1', '0');
    RememberAsAnEarlierRunsPost(level);
    OpenEditor();
    ASSERT_TRUE(Until([&] { return box() != nullptr; }));
    EXPECT_NE(
        box()->GetMessage()->GetText().find(LocalisationHelper::Get("pending_post_not_stored")),
        std::string::npos);
    EXPECT_EQ(UserDataManager::LandingPermitPoints, 1);
    ASSERT_TRUE(std::dynamic_pointer_cast<UITwoButtonsMessageBox>(box()));
    box()->RaiseClosePopupEvent("Yes");
    ASSERT_TRUE(Until([this] { return Page->Level->Number > 0; }));
    EXPECT_EQ(UserDataManager::LandingPermitPoints, 0);
    EXPECT_FALSE(LevelPublication::HasPendingPost());
    Client.GetUserLevels(1);
    ASSERT_TRUE(Until([this] { return Client.ServerReturnedValue().has_value(); }));
    const auto mine = nlohmann::json::parse(*Client.ServerReturnedValue());
    ASSERT_EQ(mine.size(), 2u) << mine;
    EXPECT_EQ(mine[0]["GM"], "10.......");
}

// A post whose failure was shown but which reached the service stays remembered when the
// creator leaves instead of trying again, and is settled later: the ticket is spent once.
TEST_F(GamePageEditorTest, AShownFailureThatReachedTheServiceIsSettledWhenTheCreatorLeaves) {
    FaultProxy proxy(Service.Url());
    Service.SetConfig(1, proxy.Url());
    GoOnline();
    OpenPublishingForm();
    proxy.FailNext("level", FaultProxy::Fault::SwallowAnswer);
    ClosePopup(LevelResultSummaryView::PUBLISH_LEVEL_RETURN_CODE);
    const auto box = [this] {
        return std::dynamic_pointer_cast<UIMessageBox>(Page->GetChildren().back());
    };
    ASSERT_TRUE(Until([&] { return box() != nullptr; }, 3000, 0.5f));
    EXPECT_EQ(proxy.NbForwarded("level"), 1);
    EXPECT_TRUE(LevelPublication::HasPendingPost());
    box()->RaiseClosePopupEvent("Ok");
    Run(0.5f);
    // The creator leaves; the next editor finds the level online.
    Page->Destroy();
    Stage.RemoveChild(*Page);
    UserDataManager::LandingPermitPoints = 2;
    const int created = UserDataManager::NbLevelsCreated;
    OpenEditor();
    ASSERT_TRUE(Until([&] { return box() != nullptr; }));
    EXPECT_NE(box()->GetMessage()->GetText().find(LocalisationHelper::Get("pending_post_online")),
              std::string::npos);
    EXPECT_EQ(UserDataManager::LandingPermitPoints, 1);
    EXPECT_EQ(UserDataManager::NbLevelsCreated, created + 1);
    EXPECT_FALSE(LevelPublication::HasPendingPost());
    EXPECT_EQ(proxy.NbForwarded("level"), 1);
}

// A failed post that reached the service is found online by the game's own check while its
// failure box shows, or once the form is back: the form learns it, posts nothing more and spends
// nothing more.
void GamePageEditorTest::SettleWhilePublishing(bool settledBehindTheBox) {
    FaultProxy proxy(Service.Url());
    Service.SetConfig(1, proxy.Url());
    GoOnline();
    UserDataManager::LandingPermitPoints = 1;
    OpenPublishingForm();
    proxy.FailNext("level", FaultProxy::Fault::SwallowAnswer);
    ClosePopup(LevelResultSummaryView::PUBLISH_LEVEL_RETURN_CODE);
    const auto box = [this] {
        return std::dynamic_pointer_cast<UIMessageBox>(Page->GetChildren().back());
    };
    ASSERT_TRUE(Until([&] { return box() != nullptr; }, 3000, 0.5f));
    if (!settledBehindTheBox) {
        box()->RaiseClosePopupEvent("Ok");
        Run(0.5f);
        ASSERT_TRUE(Page->IsPopupDisplayed());
    }
    LevelPublication::SettledPost found;
    PendingPostCheck check(&Client,
                           [&](const std::string&, const auto& settled) { found = settled; });
    ASSERT_TRUE(check.Start());
    ASSERT_TRUE(Until([&] { return found.State == LevelPublication::PendingPostState::Online; }));
    EXPECT_EQ(UserDataManager::LandingPermitPoints, 0);
    if (settledBehindTheBox) {
        box()->RaiseClosePopupEvent("Ok");
    } else {
        ClosePopup(LevelResultSummaryView::PUBLISH_LEVEL_RETURN_CODE);
    }
    Run(1);
    EXPECT_TRUE(Page->Editor()->IsPublished());
    EXPECT_FALSE(Page->IsPopupDisplayed());
    EXPECT_FALSE(Page->IsMessageBoxDisplayed());
    EXPECT_EQ(proxy.NbForwarded("level"), 1);
    EXPECT_EQ(UserDataManager::LandingPermitPoints, 0);
}

TEST_F(GamePageEditorTest, ALevelFoundOnlineBehindItsFailureBoxIsNotPostedAgain) {
    SettleWhilePublishing(true);
}

TEST_F(GamePageEditorTest, ALevelFoundOnlineWhileItsFormIsBackIsNotPostedAgain) {
    SettleWhilePublishing(false);
}

// The creator's newer levels push a remembered post past the first page of the list: it is
// still found.
TEST_F(GamePageEditorTest, APendingPostIsFoundBeyondTheFirstPageOfTheCreatorsLevels) {
    GoOnline();
    const auto level = [](int index) {
        return SmallLevel(static_cast<char>('0' + index % 5), static_cast<char>('0' + index / 5));
    };
    const std::string number = PostDirectly(level(0));
    RememberAsAnEarlierRunsPost(level(0));
    for (int i = 1; i <= 12; ++i) {
        PostDirectly(level(i));
    }
    UserDataManager::LandingPermitPoints = 2;
    const auto box = [this] {
        return std::dynamic_pointer_cast<UIMessageBox>(Page->GetChildren().back());
    };
    OpenEditor();
    ASSERT_TRUE(Until([&] { return box() != nullptr; }));
    EXPECT_NE(box()->GetMessage()->GetText().find(LocalisationHelper::Get("pending_post_online") +
                                                  " " + number),
              std::string::npos)
        << box()->GetMessage()->GetText();
    EXPECT_EQ(UserDataManager::LandingPermitPoints, 1);
    EXPECT_FALSE(LevelPublication::HasPendingPost());
}

// From the game's start, without the editor: a post of an earlier run is looked for as soon as
// the service answers, and one found online is paid for once; one the service never stored is
// kept for the editor to offer, and not looked for again.
TEST_F(GamePageEditorTest, PostsOfAnEarlierRunAreSettledWithoutTheEditor) {
    FaultProxy proxy(Service.Url());
    Service.SetConfig(1, proxy.Url());
    GoOnline();
    const ChallengeLevel online = SmallLevel('0', '1');
    const int number = std::stoi(PostDirectly(online));
    RememberAsAnEarlierRunsPost(online);
    RememberAsAnEarlierRunsPost(SmallLevel('1', '0'));
    UserDataManager::LandingPermitPoints = 3;
    const int created = UserDataManager::NbLevelsCreated;

    std::vector<LevelPublication::SettledPost> told;
    PendingPostCheck check(&Client,
                           [&](const std::string&, const LevelPublication::SettledPost& settled) {
                               told.push_back(settled);
                           });
    const auto step = [&](float seconds) {
        Until(
            [&] {
                check.Step(0.5f);
                return false;
            },
            static_cast<int>(seconds * 2), 0.5f);
    };
    // The first look meets a closed connection: nothing is known, the next look comes later.
    const std::string list = "level/user/" + UserDataManager::Player->ID + "/3/1";
    proxy.FailNext(list, FaultProxy::Fault::CloseConnection);
    proxy.FailNext(list, FaultProxy::Fault::CloseConnection);
    step(5);
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(UserDataManager::LandingPermitPoints, 3);
    step(40);
    ASSERT_EQ(told.size(), 2u);
    std::sort(told.begin(), told.end(),
              [](const auto& a, const auto& b) { return a.Number > b.Number; });
    EXPECT_EQ(told[0].State, LevelPublication::PendingPostState::Online);
    EXPECT_EQ(told[0].Number, number);
    EXPECT_EQ(told[1].State, LevelPublication::PendingPostState::NotStored);
    EXPECT_EQ(UserDataManager::LandingPermitPoints, 2);
    EXPECT_EQ(UserDataManager::NbLevelsCreated, created + 1);
    ASSERT_EQ(LevelPublication::PendingPostsToSettle().size(), 1u);
    EXPECT_TRUE(
        LevelPublication::PendingPostLevel(LevelPublication::PendingPostsToSettle()[0].Identity));

    const int looks = proxy.NbForwarded(list);
    step(60);
    EXPECT_EQ(told.size(), 2u);
    EXPECT_EQ(proxy.NbForwarded(list), looks);
    EXPECT_EQ(UserDataManager::LandingPermitPoints, 2);
}

// Undo takes back the last painted cell, and the last shuffle move with its count; with nothing
// to take back it does nothing.
TEST_F(GamePageEditorTest, UndoTakesBackTheLastPaintAndTheLastShuffleMove) {
    UserDataManager::SetPlayer(User("5"));
    OpenEditor();
    Page->Editor()->EditorNextButton_SignalRelease();
    // Dimmed while there is nothing to take back.
    const auto undoable = [this] {
        Run(0.1f);
        const auto& undo = Page->Editor()->GetUndoButton();
        EXPECT_EQ(undo->IsEnabled, undo->GetAlpha() == 1);
        return undo->IsEnabled;
    };
    EXPECT_FALSE(undoable());
    const std::string empty = Page->Level->GoalMatrix.Serialize();
    Page->Editor()->Undo();
    EXPECT_EQ(Page->Level->GoalMatrix.Serialize(), empty);
    Paint('0', {{0, 0}, {1, 0}});
    EXPECT_TRUE(undoable());
    const std::string twoShips = Page->Level->GoalMatrix.Serialize();
    Paint('1', {{0, 0}});
    Page->Editor()->Undo();
    EXPECT_EQ(Page->Level->GoalMatrix.Serialize(), twoShips);
    Page->Editor()->Undo();
    Page->Editor()->Undo();
    EXPECT_EQ(Page->Level->GoalMatrix.Serialize(), empty);
    EXPECT_FALSE(undoable());
    Paint('0', {{0, 0}, {1, 0}});
    Paint('1', {{0, 3}, {1, 3}});
    Run(0.5f);
    Page->Editor()->EditorNextButton_SignalRelease();
    ASSERT_EQ(Page->Editor()->EditorStep(), EditorStepEnum::SetPassengersMatrix);
    Run(1);
    EXPECT_FALSE(undoable());
    const std::string solved = Page->Board->Matrix.Serialize();
    Page->HandleSlide(DirectionEnum::Up, 0);
    Run(0.5f);
    EXPECT_TRUE(undoable());
    const std::string afterOne = Page->Board->Matrix.Serialize();
    Page->HandleSlide(DirectionEnum::Up, 3);
    Run(0.5f);
    ASSERT_EQ(GameManager::NbMoves(), 2);
    Page->Editor()->Undo();
    EXPECT_EQ(GameManager::NbMoves(), 1);
    EXPECT_EQ(Page->Board->Matrix.Serialize(), afterOne);
    EXPECT_EQ(Solution(GameManager::Moves).Serialize(), "D0");
    Page->Editor()->Undo();
    Page->Editor()->Undo();
    EXPECT_EQ(GameManager::NbMoves(), 0);
    EXPECT_EQ(Page->Board->Matrix.Serialize(), solved);
    EXPECT_FALSE(undoable());
}

// The back key asks to leave on every step of making the level, as the list button does, in
// words that fit (the level is lost, not "your moves"); once published it just leaves.
TEST_F(GamePageEditorTest, TheBackKeyAsksToLeaveOnEveryStep) {
    GoOnline();
    OpenEditor();
    const auto askedToLeave = [this] {
        const auto box =
            std::dynamic_pointer_cast<UITwoButtonsMessageBox>(Page->GetChildren().back());
        return box && box->GetMessage()->GetText().find(
                          LocalisationHelper::Get("leave_editor_text")) != std::string::npos;
    };
    for (int step = 0; step < 3; ++step) {
        Stage.KeyDown(engine::Key::Escape);
        Run(0.5f);
        EXPECT_TRUE(askedToLeave()) << step;
        // The back key again is "No".
        Stage.KeyDown(engine::Key::Escape);
        Run(0.5f);
        EXPECT_FALSE(askedToLeave()) << step;
        if (step == 0) {
            Page->Editor()->EditorNextButton_SignalRelease();
            Paint('0', {{0, 0}, {1, 0}});
            Paint('1', {{0, 3}, {1, 3}});
            Paint(' ', {{3, 1}});
        } else if (step == 1) {
            Run(0.5f);
            Page->Editor()->EditorNextButton_SignalRelease();
            Run(1);
            Page->HandleSlide(DirectionEnum::Up, 0);
            Run(0.5f);
            Page->HandleSlide(DirectionEnum::Up, 3);
            Run(0.5f);
        }
    }
    EXPECT_TRUE(PageRequests.empty());
    Page->Editor()->EditorNextButton_SignalRelease();
    Run(1.5f);
    Page->Editor()->EditorNextButton_SignalRelease();
    ClosePopup(LevelResultSummaryView::PUBLISH_LEVEL_RETURN_CODE);
    ASSERT_TRUE(Until([this] { return Page->Level->Number > 0; }));
    Stage.KeyDown(engine::Key::Escape);
    Run(0.5f);
    ASSERT_EQ(PageRequests.size(), 1u);
    EXPECT_EQ(PageRequests[0].Page, PageEnum::LevelSelectionPage);
}

// A test that finds a shorter way than the shuffle makes it the level's solution, and the
// publishing form says so.
TEST_F(GamePageEditorTest, ThePublishingFormTellsOfAShorterSolution) {
    UserDataManager::SetPlayer(User("5"));
    IsReachable = false;
    BuildLevel();
    // Column 0 up four times and column 3 up once: the way back takes five moves, where column 3
    // down and column 0 up twice (round the 6-row board) win in three.
    for (const auto& [direction, index] :
         std::vector<std::pair<DirectionEnum, int>>{{DirectionEnum::Up, 0},
                                                    {DirectionEnum::Up, 0},
                                                    {DirectionEnum::Up, 0},
                                                    {DirectionEnum::Up, 0},
                                                    {DirectionEnum::Up, 3}}) {
        Page->HandleSlide(direction, index);
        Run(0.5f);
    }
    Page->Editor()->EditorNextButton_SignalRelease();
    ASSERT_EQ(Page->Level->Solution.Serialize(), "D3D0D0D0D0");
    Run(1.5f);
    for (const auto& [direction, index] : std::vector<std::pair<DirectionEnum, int>>{
             {DirectionEnum::Down, 3}, {DirectionEnum::Up, 0}, {DirectionEnum::Up, 0}}) {
        Page->HandleSlide(direction, index);
        Run(0.5f);
    }
    ASSERT_TRUE(GameManager::GameEnded);
    Run(2);
    ClosePopup(LevelResultSummaryView::PUBLISH_LEVEL_RETURN_CODE);
    // Offline: the box, then the publishing form again.
    const auto offline = std::dynamic_pointer_cast<UIMessageBox>(Page->GetChildren().back());
    ASSERT_TRUE(offline);
    offline->RaiseClosePopupEvent("Ok");
    Run(0.5f);
    const auto form = std::dynamic_pointer_cast<LevelResultSummaryView>(Page->GetOpenPopup());
    ASSERT_TRUE(form);
    bool noted = false;
    for (const auto& child : form->GetChildren()) {
        const auto label = std::dynamic_pointer_cast<UIHtmlLabel>(child);
        noted = noted || (label && label->GetText().find(LocalisationHelper::Get(
                                       "shorter_solution_found")) != std::string::npos);
    }
    EXPECT_TRUE(noted);
    EXPECT_EQ(Page->Level->Solution.Serialize(), "D3U0U0");
}

TEST_F(GamePageEditorTest, PreviewIgnoresTouchesAndNeedsAPlayTicket) {
    auto level = std::make_shared<ChallengeLevel>(User("9"));
    level->GoalMatrix = ItemMatrix<Vehicle>(3, 3, "01.......");
    level->StartMatrix = ItemMatrix<Passenger>(3, 3, "...01....");
    level->Solution = Solution("D0D1");
    level->Number = 12;
    UserDataManager::DeparturePermitPoints = 0;
    Page = std::make_shared<GamePage>(level, GamePageModeEnum::Preview, nullptr, -1, -1);
    Page->SetNavigator(Navigation);
    Stage.AddChild(Page);
    Page->Create();
    Run(1);
    // A finger dragged up the first column moves nothing.
    const engine::Vec2 p = Page->BoardView->BoardSquareViews.at(0)->LocalToStage({0, 0});
    Stage.TouchDown(0, Pixel(p.x, p.y));
    Stage.TouchMove(0, Pixel(p.x, p.y + 300));
    Stage.TouchUp(0, Pixel(p.x, p.y + 300));
    EXPECT_EQ(GameManager::NbMoves(), 0);
    EXPECT_FALSE(Page->IsHighlightingCol());
    EXPECT_EQ(Page->PassengerMatrix().Serialize(), "...01....");
    Page->Preview()->PlayTicketButton_SignalRelease();
    EXPECT_TRUE(Page->IsMessageBoxDisplayed());
    EXPECT_TRUE(PageRequests.empty());
    Page->GetChildren().back()->RemoveFromParent();

    UserDataManager::DeparturePermitPoints = 2;
    Page->Destroy();
    Page->RemoveFromParent();
    Page = std::make_shared<GamePage>(level, GamePageModeEnum::Preview, nullptr, -1, -1);
    Page->SetNavigator(Navigation);
    Stage.AddChild(Page);
    Page->Create();
    Page->Preview()->PlayTicketButton_SignalRelease();
    EXPECT_EQ(UserDataManager::DeparturePermitPoints, 1);
    ASSERT_EQ(PageRequests.size(), 1u);
    EXPECT_EQ(PageRequests[0].Mode, GamePageModeEnum::Game);
}

}  // namespace
