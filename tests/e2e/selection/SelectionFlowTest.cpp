#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "e2e/LevelServiceProcess.h"
#include "engine/HttpClient.h"
#include "engine/PreferenceStore.h"
#include "model/Config.h"
#include "server/LevelService.h"
#include "server/LevelStoreFactory.h"
#include "server/Scrambler.h"
#include "shell/EmbeddedLevelService.h"
#include "support/CommandRun.h"
#include "support/KeptScreenshots.h"

namespace {

namespace fs = std::filesystem;

// Stage points of the page's controls and of the boxes it opens.
constexpr const char* CAMPAIGN_TAB = "-240 416";
constexpr const char* CHALLENGE_TAB = "0 416";
constexpr const char* NETWORK_BOX_YES = "170 -225";
constexpr const char* BIG_BOX_OK = "0 -275";
constexpr const char* MY_CHALLENGES = "37 307";
constexpr const char* MY_CREATED_CHALLENGES = "192 307";
constexpr const char* NEXT_PAGE = "300 307";
constexpr const char* PREVIOUS_PAGE = "-304 307";
constexpr const char* NEXT_WORLD = "312 564";
constexpr const char* SMALL_BOX_OK = "0 -170";
constexpr const char* FIRST_ROW = "0 206";
constexpr const char* SUMMARY_PLAY = "194 -451";
// The preview's play-ticket button, which unlocks the level.
constexpr const char* UNLOCK = "282 -552";
// The level result: the hint reward, then the list button of its navigation row.
constexpr const char* REWARD_HINT = "184 -447";
constexpr const char* RESULT_LIST = "-184 -481";

std::string Tap(const char* at) {
    return std::string("tap ") + at + "\n";
}

// The challenge tab, accepted in the network box, its list given time to arrive.
const std::string OPEN_CHALLENGES =
    std::string("wait 1\n") + Tap(CHALLENGE_TAB) + "wait 1\n" + Tap(NETWORK_BOX_YES) + "wait 2\n";

// Counts substrings, stepping one character past each match, so overlapping matches count too:
// "aa" is found twice in "aaa". A text ending in a number also matches longer numbers, as "page 1"
// does in "page 10".
size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

// Whether the lines appear in this order.
bool InOrder(const std::string& text, const std::vector<std::string>& lines) {
    size_t at = 0;
    for (const std::string& line : lines) {
        at = text.find(line, at);
        if (at == std::string::npos) {
            return false;
        }
        // Searching on from the end of the match makes a line that is listed twice need two
        // occurrences in the text. Other output may stand between the lines.
        at += line.size();
    }
    return true;
}

// A level service of the test's own over the data folder's level database, as a second process
// on the same file would be, with its access log.
class TestLevelService {
public:
    explicit TestLevelService(const fs::path& dataFolder) {
        fs::create_directories(dataFolder);
        server::ServerSettings settings;
        // Port 0 lets the system choose a free port, which is known only once the service has
        // started. That is why the configuration is written twice: first with a URL that merely
        // fills the field, then with the real one, followed by a reload.
        settings.listenPort = 0;
        settings.threads = 1;
        settings.databaseUrl =
            "sqlite:" + (dataFolder / EmbeddedLevelService::DATABASE_FILE_NAME).string();
        _configFile = dataFolder / "test-service-config.json";
        WriteConfig("http://127.0.0.1:1/");
        settings.configFile = _configFile.string();
        settings.writesPerMinute = 0;
        settings.accessLog = [this](std::string_view line) {
            // The service calls this while the test's thread may be reading the log, so both sides
            // take the mutex.
            std::lock_guard lock(_mutex);
            _log += std::string(line) + "\n";
        };
        _service.Start(settings);
        _url = "http://127.0.0.1:" + std::to_string(_service.Port()) + "/";
        WriteConfig(_url);
        _service.ReloadConfig();
        _client = std::make_unique<ServiceClient>(_url);
    }
    // Stopping here, before any member is destroyed, matters: members go in reverse order of
    // declaration, so the log and its mutex would be gone before the service that writes to them.
    ~TestLevelService() { _service.Stop(); }

    const std::string& Url() const { return _url; }
    ServiceClient& Client() { return *_client; }
    // As an operator does: the configuration file rewritten, then reloaded.
    void SetStatus(int serverStatus) {
        WriteConfig(_url, serverStatus);
        _service.ReloadConfig();
    }
    std::string Log() {
        std::lock_guard lock(_mutex);
        return _log;
    }

private:
    void WriteConfig(const std::string& url, int serverStatus = 1) {
        std::ofstream(_configFile)
            << nlohmann::json{{"ServerStatus", serverStatus}, {"ServerURL", url}};
    }

    server::LevelService _service;
    fs::path _configFile;
    std::string _url;
    std::unique_ptr<ServiceClient> _client;
    std::mutex _mutex;
    std::string _log;
};

// A listener that hands out the configuration and then either never answers a request or
// answers every one with a JSON value that is not a list.
class FakeLevelService {
public:
    enum class Mode { NeverAnswers, AnswersAnObject };

    explicit FakeLevelService(Mode mode) : _mode(mode) {
        _socket = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        // The port stays 0 from the zero initialisation, so bind picks a free one and getsockname
        // reads it back into the same structure for the URL.
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(_socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(_socket, 16);
        socklen_t length = sizeof address;
        getsockname(_socket, reinterpret_cast<sockaddr*>(&address), &length);
        _url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/";
        // Started last, because Serve uses the socket and the URL at once. The members declared
        // after the thread have their initial values before the constructor's body runs.
        _thread = std::thread([this] { Serve(); });
    }
    ~FakeLevelService() {
        // The order counts: the flag ends the loop, and only after the join may this thread touch
        // the held connections, which have no lock, and close the socket that Serve polls.
        _stop = true;
        _thread.join();
        for (int connection : _held) {
            close(connection);
        }
        close(_socket);
    }
    const std::string& Url() const { return _url; }
    int NbRequestsHeld() const { return _nbHeld; }

private:
    void Serve() {
        while (!_stop) {
            pollfd ready{_socket, POLLIN, 0};
            if (poll(&ready, 1, 20) <= 0) {
                continue;
            }
            const int connection = accept(_socket, nullptr, nullptr);
            if (connection < 0) {
                continue;
            }
            std::string request;
            char buffer[4096];
            while (request.find("\r\n\r\n") == std::string::npos) {
                const ssize_t n = read(connection, buffer, sizeof buffer);
                if (n <= 0) {
                    break;
                }
                request.append(buffer, static_cast<size_t>(n));
            }
            std::string body;
            if (request.starts_with("GET /config")) {
                body = nlohmann::json{{"ServerStatus", 1}, {"ServerURL", _url}}.dump();
            } else if (_mode == Mode::AnswersAnObject) {
                body = server::Scrambler(Config::RESPONSE_SCRAMBLE_OFFSET,
                                         Config::RESPONSE_SCRAMBLE_PERIOD)
                           .Scramble("{\"levels\":[]}");
            } else {
                _held.push_back(connection);
                ++_nbHeld;
                continue;
            }
            const std::string answer =
                "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n"
                "Connection: close\r\nContent-Length: " +
                std::to_string(body.size()) + "\r\n\r\n" + body;
            (void)!write(connection, answer.data(), answer.size());
            close(connection);
        }
    }

    Mode _mode;
    int _socket = -1;
    std::string _url;
    std::thread _thread;
    std::atomic<bool> _stop = false;
    std::vector<int> _held;
    std::atomic<int> _nbHeld = 0;
};

class SelectionFlowTest : public ::testing::Test {
protected:
    fs::path folder;

    void SetUp() override {
        std::random_device random;
        folder = fs::temp_directory_path() / ("quoxle-selection-" + std::to_string(random()));
        // The data folder is made here because a test may write a player into the store before the
        // game has ever run.
        fs::create_directories(folder / "data");
    }
    void TearDown() override {
        // Has to come before the folder is deleted. The test's name is passed along because
        // several tests take pictures of the same name, such as campaign.png.
        quoxle_test::KeepScreenshots(
            folder,
            std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "-");
        fs::remove_all(folder);
    }

    // Runs the game on world 1's level selection page with the test's data folder.
    std::string Run(const std::string& options, const std::string& script) {
        const fs::path file = folder / "script.txt";
        std::ofstream(file) << script;
        // The game runs inside the folder, so the bare file names of the script's screenshots end
        // up there. Error output is merged into the returned text, and successive runs in one test
        // share the data folder, so a later run starts from what an earlier one stored.
        const std::string command = "cd '" + folder.string() + "' && '" + QUOXLE_EXECUTABLE +
                                    "' --headless --seed 3 --data-dir '" +
                                    (folder / "data").string() + "' --world 1 " + options +
                                    " --script '" + file.string() + "' 2>&1";
        return RunExpectingSuccess(command);
    }

    // Opens the file anew at each call, so a check made after a run reads what that run left on
    // disk.
    std::unique_ptr<engine::PreferenceStore> Store() {
        return engine::PreferenceStore::OpenFile(folder / "data" /
                                                 engine::PreferenceStore::FILE_NAME);
    }

    // A player the level service already knows.
    void Register(ServiceClient& service) {
        // The id is issued by the service itself, so the service must be running, on the database
        // that the game's requests will reach.
        const std::string id = service.NewPlayer();
        auto store = Store();
        store->SetString("PlayerId", id);
        store->SetString("PlayerDisplayName", "Tester");
        store->Flush();
    }
    // A player id the game takes as registered, for services that never look it up.
    void RegisterOffline() {
        auto store = Store();
        store->SetString("PlayerId", "100000000000000007");
        store->SetString("PlayerDisplayName", "Tester");
        store->Flush();
    }

    static std::string LevelFile(int world, int number) {
        return std::string(QUOXLE_SOURCE_DIR_FOR_LEVELS) + "/World" + std::to_string(world) + "/" +
               std::to_string(number);
    }
};

TEST_F(SelectionFlowTest, ANewPlayerIsWelcomedAndSeesTheLevelsAnotherPlayerPostedPageByPage) {
    // A fresh data folder and the game's own level service: the player is created on demand.
    const std::string first = Run(
        "", std::string("wait 1\n") + Tap(CHALLENGE_TAB) + "wait 1\nscreenshot network-box.png\n" +
                Tap(NETWORK_BOX_YES) + "wait 2\nscreenshot welcome.png\n" + Tap(BIG_BOX_OK) +
                "wait 2\nscreenshot recent-empty.png\n" + Tap(MY_CREATED_CHALLENGES) +
                "wait 1.5\nscreenshot created-empty.png\n");
    const std::string id = Store()->GetString("PlayerId");
    ASSERT_FALSE(id.empty()) << first;
    EXPECT_EQ(Store()->GetString("PlayerDisplayName"), "User" + id);
    EXPECT_TRUE(InOrder(first, {"Message box:  / Welcome aboard,", "User" + id,
                                "Challenge list Recent page 1: 0 levels",
                                "Challenge list MyCreatedChallenges page 1: 0 levels"}))
        << first;

    // A second player posts ten levels of world 1 through the service; a third rates three.
    {
        TestLevelService levels(folder / "data");
        ServiceClient& service = levels.Client();
        const std::string poster = service.NewPlayer();
        std::vector<int> numbers;
        for (int n = 2; n <= 11; ++n) {
            numbers.push_back(service.PostLevel(LevelFile(1, n), poster, "Marie-Christelle"));
        }
        const std::string rater = service.NewPlayer();
        const std::pair<int, const char*> ratings[] = {{9, "5.00"}, {8, "3.30"}, {7, "2.25"}};
        for (auto [index, rating] : ratings) {
            service.Post("level/rate", {{"number", std::to_string(numbers[index])},
                                        {"userId", rater},
                                        {"rating", rating}});
        }
        service.Get("level/get/" + std::to_string(numbers[9]));
    }

    // Through a service that logs every request: nine rows and a next page, then page 2 with the
    // tenth level and a previous page. My challenges, with nothing unlocked, asks for nothing.
    TestLevelService service(folder / "data");
    const std::string second =
        Run("--server-url " + service.Url(),
            OPEN_CHALLENGES + "screenshot page1.png\n" + Tap(PREVIOUS_PAGE) + "wait 1\n" +
                Tap(NEXT_PAGE) + "wait 1.5\nscreenshot page2.png\n" + Tap(PREVIOUS_PAGE) +
                "wait 1.5\n" + Tap(MY_CHALLENGES) + "wait 1\nscreenshot my-empty.png\n" +
                Tap(CAMPAIGN_TAB) + "wait 1\nscreenshot campaign.png\n");
    EXPECT_TRUE(InOrder(
        second, {"Challenge list Recent page 1: 9 levels", "Challenge list Recent page 2: 1 levels",
                 "Challenge list Recent page 1: 9 levels",
                 "Challenge list MyChallenges page 1: 0 levels", "Tab Campaign"}))
        << second;
    // The previous-page spot of page 1 holds no button.
    EXPECT_EQ(Count(second, "Challenge list Recent page 1"), 2u) << second;
    const std::string requests = service.Log();
    EXPECT_EQ(Count(requests, "/level/recent/" + id + "/1/1"), 2u) << requests;
    EXPECT_EQ(Count(requests, "/level/recent/" + id + "/1/2"), 1u) << requests;
    EXPECT_EQ(requests.find("/level/my/"), std::string::npos) << requests;
}

TEST_F(SelectionFlowTest, ACampaignLevelOpensItsSummaryThenTheGameAndAWinShowsItsMedalInTheGrid) {
    // Level 2 of world 1, the second button of the grid; won in its 2 moves.
    const std::string log = Run("--offline",
                                "wait 1\ntap -61 263\nwait 1\nscreenshot summary.png\n"
                                "tap 194 -451\nwait 1.5\n"
                                "drag 210 -175 210 -25 0.2\nwait 0.6\n"
                                "drag 0 35 -150 35 0.2\nwait 0.6\n"
                                "wait 3.5\ntap 184 -447\nwait 1\ntap -184 -447\nwait 1.5\n"
                                "screenshot grid-after-win.png\n");
    EXPECT_TRUE(
        InOrder(log, {"Campaign grid of world 1: 30 levels, 0 medals", "level 1-2 reached state 3",
                      "Campaign grid of world 1: 30 levels, 1 medals"}))
        << log;
}

TEST_F(SelectionFlowTest, TheArrowsWipeToTheNextWorldsAndEndOnTheComingSoonWorld) {
    const std::string log = Run(
        "--offline", std::string("wait 1\n") + Tap(NEXT_WORLD) + "wait 0.4\nscreenshot wipe.png\n" +
                         "wait 1.5\nscreenshot world2.png\n" + Tap(NEXT_WORLD) +
                         "wait 2\nscreenshot world3.png\n" + Tap(NEXT_WORLD) +
                         "wait 2\nscreenshot world4.png\n" + Tap(NEXT_WORLD) + "wait 2\n");
    EXPECT_TRUE(
        InOrder(log, {"Campaign grid of world 1: 30 levels", "Campaign grid of world 2: 30 levels",
                      "Campaign grid of world 3: 30 levels"}))
        << log;
    EXPECT_EQ(log.find("Campaign grid of world 4"), std::string::npos) << log;
}

TEST_F(SelectionFlowTest, AServiceStoppedMidWayShowsTheErrorAndGoesBackToTheCampaign) {
    fs::create_directories(folder / "data");
    LevelServiceProcess service(QUOXLE_SERVER_EXECUTABLE,
                                folder / "data" / EmbeddedLevelService::DATABASE_FILE_NAME);
    Register(service.Client());
    const std::string poster = service.Client().NewPlayer();
    service.Client().PostLevel(LevelFile(1, 2), poster, "Poster");
    // The game writes two pictures into named pipes: the test stops the service between them,
    // so the next request meets a closed port whatever the speed of the machine.
    const fs::path reached = folder / "reached.png";
    const fs::path resume = folder / "resume.png";
    ASSERT_EQ(mkfifo(reached.c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(resume.c_str(), 0600), 0);
    auto drain = [](const fs::path& pipe) {
        const int fd = open(pipe.c_str(), O_RDONLY);
        char buffer[65536];
        while (fd >= 0 && read(fd, buffer, sizeof buffer) > 0) {
        }
        if (fd >= 0) {
            close(fd);
        }
    };
    std::thread stopper([&] {
        drain(reached);
        service.Stop();
        drain(resume);
    });
    const std::string log =
        Run("--server-url " + service.Url(),
            OPEN_CHALLENGES + "screenshot reached.png\nscreenshot resume.png\n" +
                Tap(MY_CREATED_CHALLENGES) + "wait 1.5\nscreenshot stopped.png\n" +
                Tap(BIG_BOX_OK) + "wait 1\nscreenshot campaign.png\n");
    // A run that ended early must not leave the stopper waiting for it.
    for (const fs::path& pipe : {reached, resume}) {
        const int fd = open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) {
            close(fd);
        }
    }
    stopper.join();
    EXPECT_TRUE(InOrder(
        log, {"Challenge list Recent page 1: 1 levels", "GetUserLevels failed",
              "Message box: error_label / The level service cannot be reached", "Tab Campaign"}))
        << log;
    EXPECT_EQ(log.find("Challenge list MyCreatedChallenges"), std::string::npos) << log;
}

TEST_F(SelectionFlowTest, AServiceThatNeverAnswersTimesOutAfterNinetySecondsAndThePageStaysUsable) {
    FakeLevelService service(FakeLevelService::Mode::NeverAnswers);
    RegisterOffline();
    const std::string log = Run("--server-url " + service.Url(),
                                OPEN_CHALLENGES + "wait 86\nscreenshot waiting.png\nwait 3\n" +
                                    "screenshot timeout.png\n" + Tap(BIG_BOX_OK) + "wait 1\n" +
                                    Tap(CAMPAIGN_TAB) + "wait 1\nscreenshot usable.png\n");
    // 89 s after the request the page still waits; by 91 s the time-out is shown.
    EXPECT_TRUE(InOrder(log, {"waiting.png", "GetRecentLevels timed-out.",
                              "Message box: error_label / The level service took too long",
                              "timeout.png", "Tab Campaign"}))
        << log;
    EXPECT_EQ(service.NbRequestsHeld(), 1);
}

TEST_F(SelectionFlowTest, AListAnswerThatIsNotAnArrayShowsTheGenericErrorThenTheCampaign) {
    FakeLevelService service(FakeLevelService::Mode::AnswersAnObject);
    RegisterOffline();
    const std::string log = Run("--server-url " + service.Url(),
                                OPEN_CHALLENGES + "screenshot not-an-array.png\n" +
                                    Tap(BIG_BOX_OK) + "wait 1\nscreenshot campaign.png\n");
    // The answer did arrive: the player is not told that the service cannot be reached.
    EXPECT_TRUE(InOrder(log, {"Message box: error_label / The level service sent an answer this "
                              "game cannot read",
                              "Tab Campaign"}))
        << log;
    EXPECT_EQ(log.find("Challenge list"), std::string::npos) << log;
}

}  // namespace

namespace {

// Levels of world 1 straight into the store: 3 x 3, won by "L0", their own solution "R0R0".
void StoreLevels(const fs::path& dataFolder, int count) {
    fs::create_directories(dataFolder);
    auto store = server::OpenLevelStore(
        "sqlite:" + (dataFolder / EmbeddedLevelService::DATABASE_FILE_NAME).string());
    const std::string creator = "100000000000000003";
    store->CreatePlayer(creator, "2026-12-01T10:00:00Z");
    for (int i = 0; i < count; ++i) {
        store->InsertLevel({1, 3, 3, "01.......", ".01......", "R0R0", 2, creator, "Poster",
                            "2026-12-01T10:00:00Z"});
    }
}

// Two pictures the game writes into named pipes, "NAME.png" then "NAME-resume.png": between
// them the game waits until the test has done what it must at that point of the script.
class ScriptPoint {
public:
    ScriptPoint(const fs::path& folder, const std::string& name, std::function<void()> action)
        : _pipes{folder / (name + ".png"), folder / (name + "-resume.png")} {
        for (const fs::path& pipe : _pipes) {
            EXPECT_EQ(mkfifo(pipe.c_str(), 0600), 0);
        }
        _thread = std::thread([this, action = std::move(action)] {
            Drain(_pipes[0]);
            if (!_abandoned) {
                action();
            }
            Drain(_pipes[1]);
        });
    }
    // A run that ended before the point must not leave the thread waiting for it.
    ~ScriptPoint() {
        _abandoned = true;
        for (const fs::path& pipe : _pipes) {
            const int fd = open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                close(fd);
            }
        }
        _thread.join();
    }
    // The script's lines that reach the point and go on once the test is done.
    static std::string Lines(const std::string& name) {
        return "screenshot " + name + ".png\nscreenshot " + name + "-resume.png\n";
    }

private:
    static void Drain(const fs::path& pipe) {
        const int fd = open(pipe.c_str(), O_RDONLY);
        char buffer[65536];
        while (fd >= 0 && read(fd, buffer, sizeof buffer) > 0) {
        }
        if (fd >= 0) {
            close(fd);
        }
    }

    fs::path _pipes[2];
    std::atomic<bool> _abandoned = false;
    std::thread _thread;
};

}  // namespace

TEST_F(SelectionFlowTest, FortyFiveLevelsPagedToTheEndAndBackAWinFromPageFiveAndAMaintenance) {
    StoreLevels(folder / "data", 45);
    TestLevelService service(folder / "data");
    Register(service.Client());
    // The operator's two moves, each while the game waits at a point of its script.
    ScriptPoint maintenanceIn(folder, "maintenance-in", [&] { service.SetStatus(2); });
    ScriptPoint maintenanceOut(folder, "maintenance-out", [&] { service.SetStatus(1); });
    std::string forward;
    std::string back;
    for (int page = 0; page < 4; ++page) {
        forward += Tap(NEXT_PAGE) + "wait 1.5\n";
        back += Tap(PREVIOUS_PAGE) + "wait 1.5\n";
    }
    // Page 5 holds the oldest nine; its first row, level 9, is won in one move (row 0 to the
    // left), the hint taken as the reward, and the result's list button leads back.
    const std::string script =
        OPEN_CHALLENGES + forward + "screenshot page5.png\n" + Tap(NEXT_PAGE) +
        "wait 1.5\nscreenshot no-more.png\n" + Tap(SMALL_BOX_OK) + "wait 1\n" + back +
        "screenshot page1.png\n" + forward + Tap(FIRST_ROW) + "wait 1.5\n" + Tap(SUMMARY_PLAY) +
        "wait 2\n" + Tap(UNLOCK) + "wait 3\ndrag 205 -186 35 -186 0.2\nwait 5\n" +
        Tap(REWARD_HINT) + "wait 1\nscreenshot result.png\n" + Tap(RESULT_LIST) +
        "wait 2.5\nscreenshot back-on-page5.png\n" + ScriptPoint::Lines("maintenance-in") +
        Tap(PREVIOUS_PAGE) + "wait 1.5\nscreenshot maintenance.png\n" + Tap(BIG_BOX_OK) +
        "wait 1\n" + ScriptPoint::Lines("maintenance-out") + Tap(CHALLENGE_TAB) +
        "wait 2\nscreenshot after-maintenance.png\n";
    const std::string log = Run("--server-url " + service.Url(), script);
    const std::string page1 = "Challenge list Recent page 1: 9 levels";
    const std::string page5 = "Challenge list Recent page 5: 9 levels";
    EXPECT_TRUE(InOrder(
        log, {page5, "Message box: info_label / There are no more levels", page1, page5,
              "result.png", page5, "back-on-page5.png",
              "Message box: error_label / The level service is under maintenance", "Tab Campaign",
              "maintenance-out.png", "Tab Challenge", page1, "after-maintenance.png"}))
        << log;
    EXPECT_EQ(Count(log, "There are no more levels"), 1u) << log;
    EXPECT_EQ(log.substr(log.find("maintenance-out.png")).find("failed"), std::string::npos) << log;
    // The win reached the service: level 9's record is the player's one move.
    auto store = server::OpenLevelStore(
        "sqlite:" + (folder / "data" / EmbeddedLevelService::DATABASE_FILE_NAME).string());
    const auto won = store->FindLevel(9);
    ASSERT_TRUE(won.has_value());
    EXPECT_EQ(won->solution, "L0");
    EXPECT_EQ(won->solutionUserId.value_or(""), Store()->GetString("PlayerId"));
}
