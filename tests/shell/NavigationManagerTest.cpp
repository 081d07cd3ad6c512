/*
 * Drives page navigation and checks which pages are created, faded and destroyed, and in what
 * order. A factory given to NavigationManager builds RecordingPage objects, which write their
 * lifecycle calls into a PageRecord that the tests compare with expected lists. Fades advance when
 * a test runs the stage's tweens at 60 frames a second, so a fade of 0.2 s takes 12 frames. The
 * manager is reached through static calls, so tests begin with Reset, then set the factory, then
 * call Init, which creates the first page through that factory.
 */
#include "shell/NavigationManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Stage.h"
#include "support/LogCapture.h"

namespace {

// Kept outside the pages so that it can be read after a page is gone. Events come from the pages,
// arguments from the fixture's factory, so a page that is built but never shown appears in the
// arguments alone.
struct PageRecord {
    std::vector<std::string> events;
    std::vector<std::string> arguments;
};

class RecordingPage : public BasePage {
public:
    // The page keeps a reference to the record, which therefore has to outlive it.
    RecordingPage(PageRecord& record, std::string name) : _record(record), _name(std::move(name)) {}
    void Create() override {
        // Notes where the page is at that moment: Create is expected before it joins the stage,
        // Destroy while it is still there.
        _record.events.push_back(_name + " create" + (IsOnStage() ? " on stage" : ""));
    }
    void Destroy() override {
        _record.events.push_back(_name + " destroy" + (IsOnStage() ? " on stage" : ""));
    }
    const std::string& Name() const { return _name; }
    // Goes through the page's own navigator instead of the static GoToPage. The integers 1 and 2
    // differ from the usual -1, so a test can recognise this request by its arguments.
    void AskFor(PageEnum page) {
        Navigator().GoToPage(page, nullptr, GamePageModeEnum::Game, 1, 2);
    }
    void OnResized() override {
        // Read inside the callback, so the test also proves that the visible size is up to date
        // when the page hears of the change.
        const engine::Vec2 size = VisibleSize();
        _record.events.push_back(_name + " resized " + std::to_string(static_cast<int>(size.x)) +
                                 "x" + std::to_string(static_cast<int>(size.y)));
    }
    // Touch-enabled, a touch anywhere asks for the game page.
    bool OnTouchBegan(const engine::Touch&) override {
        AskFor(PageEnum::GamePage);
        return true;
    }

private:
    PageRecord& _record;
    std::string _name;
};

const char* NameOf(PageEnum page) {
    switch (page) {
        case PageEnum::MainMenuPage:
            return "menu";
        case PageEnum::WorldSelectionPage:
            return "worlds";
        case PageEnum::LevelSelectionPage:
            return "levels";
        case PageEnum::GamePage:
            return "game";
    }
    return "?";
}

class NavigationManagerTest : public ::testing::Test {
protected:
    // Declared before the stage and so destroyed after it, because pages the stage may still hold
    // refer to it.
    PageRecord record;
    std::shared_ptr<engine::Stage> stage = std::make_shared<engine::Stage>(720, 1280);

    void SetUp() override {
        NavigationManager::Reset();
        NavigationManager::SetPageFactory([this](PageEnum type, std::shared_ptr<Level> level,
                                                 GamePageModeEnum mode, NetworkManager*, int p1,
                                                 int p2) {
            record.arguments.push_back(std::string(NameOf(type)) + (level ? " level" : " none") +
                                       " mode " + std::to_string(static_cast<int>(mode)) + " " +
                                       std::to_string(p1) + " " + std::to_string(p2));
            return std::make_shared<RecordingPage>(record, NameOf(type));
        });
        NavigationManager::Init(nullptr, stage);
    }
    void TearDown() override { NavigationManager::Reset(); }

    std::string Current() const {
        // A missing page or one of another type gives an empty string, so a comparison fails
        // instead of dereferencing null.
        auto page = std::dynamic_pointer_cast<RecordingPage>(NavigationManager::GetCurrentPage());
        return page ? page->Name() : "";
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i)
            stage->RunTweens(1.0f / 60);
    }
};

TEST_F(NavigationManagerTest, InitShowsTheMainMenuAtOnceWithoutFade) {
    EXPECT_EQ(Current(), "menu");
    EXPECT_EQ(record.events, (std::vector<std::string>{"menu create"}));
    EXPECT_EQ(record.arguments, (std::vector<std::string>{"menu none mode 0 -1 -1"}));
    ASSERT_EQ(stage->GetChildren().size(), 1u);
    EXPECT_FLOAT_EQ(NavigationManager::GetCurrentPage()->GetAlpha(), 1.0f);
}

TEST_F(NavigationManagerTest, AFirstPageOpenedAtInitTakesThePlaceOfTheMainMenu) {
    auto restart = [this] {
        NavigationManager::Reset();
        // Cleared after Reset, so that neither the menu from SetUp nor an event caused by Reset
        // itself stays in the lists.
        record = {};
        NavigationManager::SetPageFactory(
            [this](PageEnum type, std::shared_ptr<Level>, GamePageModeEnum, NetworkManager*, int,
                   int) { return std::make_shared<RecordingPage>(record, NameOf(type)); });
    };
    restart();
    // The request made inside the opener becomes the first page: no menu is created, and alpha is
    // 1 without a frame being run.
    NavigationManager::Init(nullptr, stage, [] {
        NavigationManager::GoToPage(PageEnum::GamePage, nullptr, GamePageModeEnum::Game, -1, -1);
    });
    EXPECT_EQ(record.events, (std::vector<std::string>{"game create"}));
    EXPECT_FLOAT_EQ(NavigationManager::GetCurrentPage()->GetAlpha(), 1.0f);

    // An opener that opens nothing (a level that does not exist) leaves the main menu.
    restart();
    NavigationManager::Init(nullptr, stage, [] {});
    EXPECT_EQ(record.events, (std::vector<std::string>{"menu create"}));
}

TEST_F(NavigationManagerTest, CrossFadeDestroysTheOldPageOnceAfterItsFade) {
    // This shared pointer keeps the menu alive after its removal, so its alpha and stage state can
    // still be read below.
    auto menu = NavigationManager::GetCurrentPage();
    NavigationManager::GoToPage(PageEnum::WorldSelectionPage, nullptr, GamePageModeEnum::Game, -1,
                                -1);
    EXPECT_EQ(Current(), "menu");
    // 6/60 s is 0.1 s, half of the fade-out, so alpha is 0.5 and Destroy has not run yet.
    Frames(6);
    EXPECT_NEAR(menu->GetAlpha(), 0.5f, 1e-3f);
    EXPECT_EQ(record.events.size(), 1u);
    Frames(6);  // 0.2 s: the old page is gone, the new one is created and starts at alpha 0
    EXPECT_EQ(record.events,
              (std::vector<std::string>{"menu create", "menu destroy on stage", "worlds create"}));
    EXPECT_FALSE(menu->IsOnStage());
    EXPECT_EQ(Current(), "worlds");
    auto worlds = NavigationManager::GetCurrentPage();
    EXPECT_TRUE(worlds->IsOnStage());
    EXPECT_FLOAT_EQ(worlds->GetAlpha(), 0.0f);
    Frames(12);
    EXPECT_FLOAT_EQ(worlds->GetAlpha(), 1.0f);
    // One more second in which nothing may happen: a second Destroy would raise the event count
    // above 3.
    Frames(60);
    EXPECT_EQ(record.events.size(), 3u);
    EXPECT_EQ(stage->GetChildren().size(), 1u);
}

TEST_F(NavigationManagerTest, ARequestDuringTheFadeOutReplacesThePendingPage) {
    NavigationManager::GoToPage(PageEnum::WorldSelectionPage, nullptr, GamePageModeEnum::Game, -1,
                                -1);
    Frames(3);
    NavigationManager::GoToPage(PageEnum::LevelSelectionPage, nullptr, GamePageModeEnum::Game, -1,
                                -1);
    Frames(30);
    // The factory built the world page as well, but it was replaced before its Create, so it
    // leaves no event.
    EXPECT_EQ(record.events,
              (std::vector<std::string>{"menu create", "menu destroy on stage", "levels create"}));
    EXPECT_EQ(Current(), "levels");
}

TEST_F(NavigationManagerTest, APageThatHasAskedForAnotherTakesNoMoreTouches) {
    auto menu = std::dynamic_pointer_cast<RecordingPage>(NavigationManager::GetCurrentPage());
    menu->SetTouchEnabled(true);
    menu->AskFor(PageEnum::WorldSelectionPage);
    Frames(3);
    // The centre of the 720 by 1280 stage. If the menu received this touch, OnTouchBegan would ask
    // for the game page.
    stage->TouchDown(1, {360, 640});
    stage->TouchUp(1, {360, 640});
    Frames(30);
    EXPECT_EQ(Current(), "worlds");
}

// A timer or an answer of the page fading out asks for yet another page: the one it asked for
// first, as the player chose, stays the next.
TEST_F(NavigationManagerTest, APageThatIsLeavingAsksForNoOtherPage) {
    auto menu = std::dynamic_pointer_cast<RecordingPage>(NavigationManager::GetCurrentPage());
    menu->AskFor(PageEnum::WorldSelectionPage);
    Frames(3);
    // Unlike a static GoToPage during the fade-out, which replaces the pending page, a request
    // through the leaving page's own navigator is dropped.
    menu->AskFor(PageEnum::LevelSelectionPage);
    Frames(30);
    EXPECT_EQ(Current(), "worlds");
    EXPECT_EQ(record.events,
              (std::vector<std::string>{"menu create", "menu destroy on stage", "worlds create"}));
}

TEST_F(NavigationManagerTest, ARequestDuringTheFadeInFadesTheNewPageOutFromWhereItIs) {
    NavigationManager::GoToPage(PageEnum::WorldSelectionPage, nullptr, GamePageModeEnum::Game, -1,
                                -1);
    Frames(18);  // the world map is half faded in
    auto worlds = NavigationManager::GetCurrentPage();
    NavigationManager::GoToPage(PageEnum::MainMenuPage, nullptr, GamePageModeEnum::Game, -1, -1);
    Frames(1);
    // After 12 frames out and 6 in, alpha was 0.5. A fade-out that started again from 1 would
    // stand near 0.92 after this one frame.
    EXPECT_LT(worlds->GetAlpha(), 0.5f);
    Frames(60);
    EXPECT_EQ(Current(), "menu");
    EXPECT_FLOAT_EQ(NavigationManager::GetCurrentPage()->GetAlpha(), 1.0f);
}

TEST_F(NavigationManagerTest, GamePageArgumentsArePassedThrough) {
    NavigationManager::GoToPage(PageEnum::GamePage, std::make_shared<Level>(),
                                GamePageModeEnum::Preview, 2, 5);
    NavigationManager::GoToPage(PageEnum::GamePage, nullptr, GamePageModeEnum::Game, -1, -1);
    // One entry from Init and one from each GoToPage, although no frame has run: the factory is
    // called at the request, not at the end of the fade.
    ASSERT_EQ(record.arguments.size(), 3u);
    EXPECT_EQ(record.arguments[1], "game level mode 2 2 5");
    EXPECT_EQ(record.arguments[2], "game none mode 0 -1 -1");
}

TEST_F(NavigationManagerTest, APageReachesTheOtherPagesThroughTheNavigatorItWasGiven) {
    auto menu = std::dynamic_pointer_cast<RecordingPage>(NavigationManager::GetCurrentPage());
    ASSERT_NE(menu, nullptr);
    menu->AskFor(PageEnum::LevelSelectionPage);
    Frames(30);
    EXPECT_EQ(Current(), "levels");
    EXPECT_EQ(record.arguments.back(), "levels none mode 0 1 2");
}

TEST_F(NavigationManagerTest, AnUnknownPageIsLoggedAndChangesNothing) {
    LogCapture log;
    NavigationManager::GoToPage(static_cast<PageEnum>(9), nullptr, GamePageModeEnum::Game, -1, -1);
    Frames(60);
    EXPECT_TRUE(log.Has(LogLevelEnum::Warning, "Unknown page"));
    EXPECT_EQ(Current(), "menu");
    EXPECT_EQ(record.events.size(), 1u);
}

// The page on the stage hears of a new window shape, with the visible size it now has.
TEST(NavigationManagerResizeTest, ThePageOnTheStageIsLaidOutAgainOnAResize) {
    // Supplies the stage in place of the fixture's bare one, headless so that the test needs no
    // window.
    engine::Application application(engine::ApplicationSettings{
        .title = "navigation", .width = 720, .height = 1280, .headless = true, .seed = 1});
    PageRecord record;
    NavigationManager::Reset();
    NavigationManager::SetPageFactory(
        [&record](PageEnum type, std::shared_ptr<Level>, GamePageModeEnum, NetworkManager*, int,
                  int) { return std::make_shared<RecordingPage>(record, NameOf(type)); });
    NavigationManager::Init(nullptr, application.GetStagePtr());
    application.GetStage().SetScreenSize(1440, 1280);
    EXPECT_EQ(record.events, (std::vector<std::string>{"menu create", "menu resized 1440x1280"}));
    // Exit destroys the page at once, without the frames a fade would take.
    NavigationManager::Exit();
    EXPECT_EQ(record.events.back(), "menu destroy on stage");
    // Gone from the stage, no page hears of a resize any more.
    application.GetStage().SetScreenSize(720, 1280);
    EXPECT_EQ(record.events.back(), "menu destroy on stage");
    // The factory refers to the local record, so the manager is reset before the record goes out
    // of scope.
    NavigationManager::Reset();
}

}  // namespace
