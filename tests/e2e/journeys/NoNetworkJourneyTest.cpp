#include <netinet/in.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <unistd.h>

#include "Journey.h"
#include "shell/EmbeddedLevelService.h"

namespace journey {
namespace {

// A loopback port that refuses every connection: bound, never listening.
class RefusingPort {
public:
    RefusingPort() {
        _socket = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(_socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        getsockname(_socket, reinterpret_cast<sockaddr*>(&address), &length);
        _url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/";
    }
    ~RefusingPort() { close(_socket); }
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;
    const std::string& Url() const { return _url; }

private:
    int _socket = -1;
    std::string _url;
};

class NoNetworkJourneyTest : public JourneyTest {
protected:
    // The players that the game's own level service keeps in the data folder.
    std::vector<std::string> ServicePlayers() {
        std::vector<std::string> ids;
        const fs::path file = DataFolder() / EmbeddedLevelService::DATABASE_FILE_NAME;
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* query = nullptr;
            sqlite3_prepare_v2(db, "SELECT id FROM players", -1, &query, nullptr);
            while (query != nullptr && sqlite3_step(query) == SQLITE_ROW)
                ids.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(query, 0)));
            sqlite3_finalize(query);
        }
        sqlite3_close(db);
        return ids;
    }
};

// A player without a network: first offline (the device says there is none), then with a level
// service address that refuses connections. The challenge and editor tabs say what is missing
// and lead back to the campaign, which is played and stored all the same. Once the network is
// back the challenge tab works, on the same progress.
TEST_F(NoNetworkJourneyTest, TheOnlineTabsExplainAndTheCampaignIsPlayedAndStored) {
    const LevelFile second = LevelFile::Read(1, 2);
    const LevelFile third = LevelFile::Read(1, 3);

    // Offline from the first start: the first game is left through the pause popup (and its
    // confirmation) for the grid, and the online tabs are tried there.
    const std::string offline =
        Run("--offline",
            Wait(0.9) + Tap(at::PLAY) + Wait(2) + "tap 0 0\n" + Wait(0.5) + Tap(at::PAUSE) +
                Wait(1) + Tap(at::SUMMARY_LIST) + Wait(1) + "screenshot journey-leave-level.png\n" +
                Tap(at::CONFIRM_YES) + Wait(1.5) + Tap(at::CHALLENGE_TAB) + Wait(1) +
                "screenshot journey-network-box.png\n" + Tap(at::NETWORK_BOX_YES) + Wait(1) +
                "screenshot journey-offline-challenge.png\n" + Tap(at::SMALL_BOX_OK) + Wait(1) +
                Tap(at::EDITOR_TAB) + Wait(1) + "screenshot journey-offline-editor.png\n" +
                Tap(at::SMALL_BOX_OK) + Wait(1) + Tap(GridButton(2).c_str()) + Wait(1) +
                Tap(at::SUMMARY_PLAY) + Wait(1.5) + Drags(second, second.solution) + Wait(2.4) +
                "screenshot journey-offline-result.png\n" + Tap(at::REWARD_HINT) + Wait(0.5));
    EXPECT_TRUE(InOrder(
        offline, {"First game: level 1-1",
                  "Message box: internet_connection_required_title / "
                  "internet_connection_required_challenge",
                  "Message box: error_label / " + English("error_no_internet_play"), "Tab Campaign",
                  "Message box: error_label / " + English("error_no_internet_create"),
                  "Tab Campaign", "level 1-2 reached state 3"}))
        << offline;
    std::string progress = Checked("PlayerProgress");
    EXPECT_TRUE(HasEntry(progress, "CamLvlSta", "1-2:3")) << progress;
    EXPECT_TRUE(HasEntry(progress, "CamLvlNbM", "1-2:" + std::to_string(second.NbMoves())))
        << progress;
    EXPECT_NE(progress.find("\"HP\":61,"), std::string::npos) << progress;
    // Offline the game starts no level service of its own, sends nothing and makes no player.
    EXPECT_EQ(offline.find(" failed: "), std::string::npos) << offline;
    EXPECT_FALSE(fs::exists(DataFolder() / EmbeddedLevelService::DATABASE_FILE_NAME));
    EXPECT_FALSE(OpenStore()->HasKey("PlayerId"));

    // A service that refuses connections: the remote configuration never comes, so creating the
    // player fails at once with the generic error, and the grid comes back.
    RefusingPort refusing;
    const std::string refused =
        Run("--server-url " + refusing.Url(),
            Wait(0.9) + Tap(at::PLAY) + Wait(1) + Tap(at::WHEEL_CLOSE) + Wait(0.6) +
                Tap(at::WORLD_MAP_1) + Wait(1.5) + Tap(at::CHALLENGE_TAB) + Wait(1) +
                Tap(at::NETWORK_BOX_YES) + Wait(1.5) +
                "screenshot journey-refused-challenge.png\n" + Tap(at::BIG_BOX_OK) + Wait(1) +
                Tap(GridButton(3).c_str()) + Wait(1) + Tap(at::SUMMARY_PLAY) + Wait(1.5) +
                Drags(third, third.solution) + Wait(2.4) + Tap(at::REWARD_HINT) + Wait(0.5));
    EXPECT_TRUE(InOrder(refused, {"World map: world 1 chosen", "CreateNewInternalUser failed",
                                  "Message box: error_label / " + English("error_server_generic"),
                                  "Tab Campaign", "level 1-3 reached state 3"}))
        << refused;
    progress = Checked("PlayerProgress");
    for (const LevelFile& level : {second, third})
        EXPECT_TRUE(HasEntry(progress, "CamLvlSta", level.Key() + ":3")) << progress;
    EXPECT_NE(progress.find("\"HP\":62,"), std::string::npos) << progress;
    EXPECT_FALSE(OpenStore()->HasKey("PlayerId"));

    // The network back, with the game's own level service: the same tab now makes the player,
    // whom the service's database holds, and shows its list; the progress stays. (The wheel was
    // closed unspun: it opens again.)
    const std::string online =
        Run("", Wait(0.9) + Tap(at::PLAY) + Wait(1) + Tap(at::WHEEL_CLOSE) + Wait(0.6) +
                    "screenshot journey-online-map.png\n" + Tap(at::WORLD_MAP_1) + Wait(1.5) +
                    Tap(at::CHALLENGE_TAB) + Wait(1) + Tap(at::NETWORK_BOX_YES) + Wait(2) +
                    "screenshot journey-online-welcome.png\n" + Tap(at::BIG_BOX_OK) + Wait(2) +
                    "screenshot journey-online-challenges.png\n");
    const std::string id = OpenStore()->GetString("PlayerId");
    ASSERT_FALSE(id.empty()) << online;
    EXPECT_TRUE(InOrder(online, {"Message box:  / ", "Challenge list Recent page 1: 0 levels"}))
        << online;
    EXPECT_NE(online.find("Wheel last play date"), std::string::npos) << online;
    EXPECT_EQ(ServicePlayers(), std::vector<std::string>{id});
    progress = Checked("PlayerProgress");
    for (const LevelFile& level : {second, third})
        EXPECT_TRUE(HasEntry(progress, "CamLvlSta", level.Key() + ":3")) << progress;
}

}  // namespace
}  // namespace journey
