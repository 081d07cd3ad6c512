/*
 * Runs a level service over the test's own database and talks to it as a game client would. Start
 * puts the database's address into the settings, starts the service and then connects a client to
 * the port it reports. Call and CallPost add the client's query suffix and unscramble successful
 * replies, and the helpers for players, levels and lists are built on them. The last two functions
 * make level JSON without touching the service.
 */
#include "server/ServiceTestFixture.h"

#include <thread>

namespace server::test {

ServerSettings ServiceTestFixture::TestSettings() {
    ServerSettings settings;
    // Port 0 lets the system choose a free port, which is why the client asks the service for the
    // real one.
    settings.listenPort = 0;
    settings.threads = 4;
    settings.storeThreads = 4;
    settings.writesPerMinute = 0;
    settings.logRequests = false;
    settings.downloadRecount = std::chrono::minutes(0);
    settings.maxConnectionsPerAddress = 0;
    return settings;
}

void ServiceTestFixture::Start(ServerSettings newSettings) {
    settings = std::move(newSettings);
    // Set after the move, so a database address in the caller's settings has no effect.
    settings.databaseUrl = database.Url();
    service.Start(settings);
    // The port is known only once the service has started. After a restart this also replaces the
    // client of the earlier port.
    client = std::make_unique<HttpTestClient>(service.Port());
}

// The database object stays the same, so a test can check what outlasts a restart.
void ServiceTestFixture::Restart(ServerSettings newSettings) {
    service.Stop();
    Start(std::move(newSettings));
}

HttpReply ServiceTestFixture::Call(const std::string& path) const {
    HttpReply reply = client->Get("/" + path + Suffix());
    // Other replies keep their body as received, so the checks below can print it on failure.
    if (reply.status == 200) {
        reply.body = scrambler.Unscramble(reply.body);
    }
    return reply;
}

HttpReply ServiceTestFixture::CallPost(
    const std::string& path, const std::vector<std::pair<std::string, std::string>>& form) const {
    HttpReply reply = client->Post("/" + path + Suffix(), form);
    if (reply.status == 200) {
        reply.body = scrambler.Unscramble(reply.body);
    }
    return reply;
}

std::string ServiceTestFixture::NewPlayer() const {
    const HttpReply reply = Call("newUser");
    EXPECT_EQ(reply.status, 200u) << reply.body;
    return reply.body;
}

int ServiceTestFixture::PostLevel(const nlohmann::json& level) const {
    const HttpReply reply = CallPost("level", {{"json", level.dump()}});
    EXPECT_EQ(reply.status, 200u) << reply.body;
    // EXPECT_EQ does not stop the test, so a refused level gives 0 here instead of passing an
    // error text to stoi.
    return reply.status == 200 ? std::stoi(reply.body) : 0;
}

nlohmann::json ServiceTestFixture::List(const std::string& path) const {
    const HttpReply reply = Call(path);
    EXPECT_EQ(reply.status, 200u) << reply.body;
    return nlohmann::json::parse(reply.body);
}

nlohmann::json ServiceTestFixture::WaitForLevel(
    const std::string& number, const std::function<bool(const nlohmann::json&)>& done) const {
    // Download counts reach the store a moment after the downloads; cached lists a moment later.
    nlohmann::json found;
    for (int attempt = 0; attempt < 100; ++attempt) {
        // at(0) throws on an empty list, so the level must already be findable when the wait
        // begins.
        found = List("level/search/" + number).at(0);
        if (done(found)) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // When the tries run out, the last reading is returned without a failure, and the caller must
    // check it.
    return found;
}

nlohmann::json ServiceTestFixture::SmallLevel(const std::string& creatorId,
                                              const std::string& solution) {
    // The top-listed row starts as ".01"; the first R0 makes it "1.0" and the second "01.", which
    // is the goal.
    return {{"WI", 1},           {"NR", 3},       {"NC", 3},         {"GM", "01......."},
            {"SM", ".01......"}, {"S", solution}, {"CI", creatorId}, {"CN", "Creator"}};
}

// The index is split like a number with mixed digits: 5 x 5 x 9 x 3 x 4 = 2,700 combinations,
// after which levels repeat. Index 700 gives ships 0 and 0, 4 rows, row 0 and 4 columns.
nlohmann::json ServiceTestFixture::DistinctLevel(const std::string& creatorId, int index) {
    // Two ships in one of the three bottom rows, the aliens one cell to their right: a whole
    // turn of that row but one solves it.
    const char first = static_cast<char>('0' + index % 5);
    const char second = static_cast<char>('0' + index / 5 % 5);
    const int rows = 3 + index / 25 % 9;
    // At most 2, and there are at least 3 rows, so the row exists. Likewise, at least 3 columns
    // make room for cell(2).
    const int row = index / 225 % 3;
    const int cols = 3 + index / 675 % 4;
    std::string goal(static_cast<std::size_t>(rows * cols), '.');
    std::string start = goal;
    const auto cell = [&](int col) { return static_cast<std::size_t>(row * cols + col); };
    goal[cell(0)] = first;
    goal[cell(1)] = second;
    start[cell(1)] = first;
    start[cell(2)] = second;
    std::string solution;
    // With 4 columns, three moves carry the aliens from cells 1 and 2 round the edge to cells 0
    // and 1.
    for (int k = 1; k < cols; ++k) {
        solution += "R" + std::to_string(row);
    }
    return {{"WI", 1},     {"NR", rows},    {"NC", cols},      {"GM", goal},
            {"SM", start}, {"S", solution}, {"CI", creatorId}, {"CN", "Creator"}};
}

}  // namespace server::test
