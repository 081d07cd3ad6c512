// The client's methods over real HTTP, on the store the test script chose.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <thread>

#include "server/ServiceTestFixture.h"
#include "support/TempFolder.h"

namespace server::test {
namespace {

using nlohmann::json;

// Checks what the game client sees of each service method over HTTP: status codes, body words,
// level fields and the order of lists. A typical test makes players and posts levels through the
// fixture's helpers, acts on them, and reads them back through another method, so that writing and
// reading are proved together. Tests that need other settings, a config file or a log restart the
// service with their own copy of the fixture's settings. Where the log sink uses a test's locals,
// the service is stopped before the test returns.
class ProtocolTest : public ServiceTestFixture {};

TEST_F(ProtocolTest, NewUsersGetDistinctDecimalIds) {
    std::set<std::string> ids;
    for (int i = 0; i < 20; ++i) {
        const std::string id = NewPlayer();
        ASSERT_EQ(id.size(), 18u);
        EXPECT_EQ(id.find_first_not_of("0123456789"), std::string::npos) << id;
        ids.insert(id);
    }
    // A set drops duplicates, so 20 entries mean that no id was given twice.
    EXPECT_EQ(ids.size(), 20u);
}

TEST_F(ProtocolTest, PostedLevelTravelsThroughEveryReadingMethod) {
    const std::string creator = NewPlayer();
    const int number = PostLevel(SmallLevel(creator));
    ASSERT_GT(number, 0);

    // The five list methods, each with arguments that fit this one level. In a store that holds
    // nothing else, each must return exactly it.
    for (const std::string& path :
         {"level/recent/" + creator + "/1/1", "level/top/" + creator + "/1/1",
          "level/user/" + creator + "/1/1", "level/my/[" + std::to_string(number) + "]/1/1",
          "level/search/" + std::to_string(number)}) {
        const json list = List(path);
        ASSERT_EQ(list.size(), 1u) << path;
        EXPECT_EQ(list[0]["N"], number) << path;
    }

    const HttpReply download = Call("level/get/" + std::to_string(number));
    ASSERT_EQ(download.status, 200u);
    const json level = json::parse(download.body);
    EXPECT_EQ(level["WI"], 1);
    EXPECT_EQ(level["NR"], 3);
    EXPECT_EQ(level["NC"], 3);
    EXPECT_EQ(level["GM"], "01.......");
    EXPECT_EQ(level["SM"], ".01......");
    EXPECT_EQ(level["S"], "R0R0");
    EXPECT_EQ(level["CI"], creator);
    EXPECT_EQ(level["CN"], "Creator");
    EXPECT_TRUE(level["CD"].get<std::string>().ends_with("Z"));
    // The holder's id and name are left out altogether while the creator's own solution stands.
    EXPECT_FALSE(level.contains("SI"));
    EXPECT_FALSE(level.contains("SN"));
    EXPECT_EQ(level["HI"], false);
    EXPECT_EQ(level["RA"], 0);
    EXPECT_EQ(level["RN"], 0);
    // Downloads are counted apart and reach the level a moment later.
    EXPECT_EQ(level["DN"], 0);
    // The second download after the one above, hence the wait for 2.
    Call("level/get/" + std::to_string(number));
    EXPECT_EQ(
        WaitForLevel(std::to_string(number), [](const json& l) { return l["DN"] == 2; })["DN"], 2);

    // Other worlds and other players' lists do not show it.
    EXPECT_TRUE(List("level/recent/" + creator + "/2/1").empty());
    EXPECT_TRUE(List("level/user/" + NewPlayer() + "/1/1").empty());
    EXPECT_TRUE(List("level/my/[" + std::to_string(number) + "]/3/1").empty());
    EXPECT_TRUE(List("level/search/" + std::to_string(number + 1)).empty());
    EXPECT_EQ(Call("ping").body, "pong");
}

// A post whose answer was lost (a time-out, a killed game) is sent again: the creator gets the
// number of the level already stored, and only their identical level counts as the same.
TEST_F(ProtocolTest, RepostedLevelKeepsItsNumber) {
    const std::string creator = NewPlayer();
    const int number = PostLevel(SmallLevel(creator));
    EXPECT_EQ(PostLevel(SmallLevel(creator)), number);
    EXPECT_EQ(List("level/user/" + creator + "/1/1").size(), 1u);

    json otherWorld = SmallLevel(creator);
    otherWorld["WI"] = 2;
    // Each differs from the first level in one respect: the creator, the solution, the world, or
    // the level itself. None may be taken for a repost.
    const int others[] = {PostLevel(SmallLevel(NewPlayer())),
                          PostLevel(SmallLevel(creator, "U1D1L0")), PostLevel(otherWorld),
                          PostLevel(DistinctLevel(creator, 1))};
    for (const int other : others) {
        EXPECT_NE(other, number);
    }
    // The first level and the four others. The repost of the first added none.
    EXPECT_NE(client->Get("/metrics").body.find("quoxle_levels 5\n"), std::string::npos);
}

TEST_F(ProtocolTest, RatingsAverageWithPointOrCommaAndOnlyOncePerPlayer) {
    const int number = PostLevel(SmallLevel(NewPlayer()));
    const std::string a = NewPlayer();
    const std::string b = NewPlayer();
    const std::string n = std::to_string(number);
    EXPECT_EQ(CallPost("level/rate", {{"number", n}, {"userId", a}, {"rating", "3.50"}}).status,
              200u);
    EXPECT_EQ(CallPost("level/rate", {{"number", n}, {"userId", b}, {"rating", "4,50"}}).status,
              200u);
    // A second rating is refused and must not replace the first or be added to it.
    const HttpReply again = CallPost("level/rate", {{"number", n}, {"userId", a}, {"rating", "0"}});
    EXPECT_EQ(again.status, 409u);
    EXPECT_FALSE(again.body.empty());
    const json level = json::parse(Call("level/get/" + n).body);
    // (3.5 + 4.5) / 2 = 4.0. Had the comma cut the second rating to 4, the result would be 3.75;
    // had the refused 0 counted, about 2.67.
    EXPECT_DOUBLE_EQ(level["RA"].get<double>(), 4.0);
    EXPECT_EQ(level["RN"], 2);
}

TEST_F(ProtocolTest, CreatorCannotRateOwnLevel) {
    const std::string creator = NewPlayer();
    const std::string n = std::to_string(PostLevel(SmallLevel(creator)));
    EXPECT_EQ(
        CallPost("level/rate", {{"number", n}, {"userId", creator}, {"rating", "5.00"}}).status,
        403u);
    // The refusal leaves no trace in the number of ratings.
    EXPECT_EQ(json::parse(Call("level/get/" + n).body)["RN"], 0);
}

TEST_F(ProtocolTest, PublishingFollowsFirstBetterNotBetter) {
    const std::string creator = NewPlayer();
    // Three moves: the record that the solutions below are measured against.
    const std::string n = std::to_string(PostLevel(SmallLevel(creator, "U1D1L0")));
    const std::string alice = NewPlayer();
    const std::string bob = NewPlayer();
    const auto publish = [&](const std::string& player, const std::string& solution) {
        return CallPost("level/solution", {{"number", n},
                                           {"userId", player},
                                           {"userName", "Name" + player.substr(0, 3)},
                                           {"solution", solution}});
    };

    // The creator matching their own solution changes nothing.
    EXPECT_EQ(publish(creator, "U1D1L0").body, "NotBetter");
    // An equal solution while the creator's stands makes the player the holder.
    EXPECT_EQ(publish(alice, "U2D2L0").body, "First");
    json level = json::parse(Call("level/get/" + n).body);
    EXPECT_EQ(level["SI"], alice);
    EXPECT_EQ(level["S"], "U2D2L0");
    // Equal length changes the holder but does not count as an improvement; HI turns true only
    // with bob's shorter solution below.
    EXPECT_EQ(level["HI"], false);
    EXPECT_TRUE(level.contains("SD"));
    // Equal again: the holder stays.
    EXPECT_EQ(publish(bob, "U1D1L0").body, "NotBetter");
    // Two moves against three.
    EXPECT_EQ(publish(bob, "R0R0").body, "Better");
    level = json::parse(Call("level/get/" + n).body);
    EXPECT_EQ(level["SI"], bob);
    EXPECT_EQ(level["S"], "R0R0");
    EXPECT_EQ(level["HI"], true);
    // Longer than the record: not better, and not even replayed.
    EXPECT_EQ(publish(alice, "U1D1U1D1L0").body, "NotBetter");

    // A solution that does not solve the level is refused with a readable reason and changes
    // nothing, as is one that wins before its end.
    for (const std::string wrong : {"R0", "U1", "L0L0"}) {
        const HttpReply refused = publish(alice, wrong);
        EXPECT_EQ(refused.status, 422u) << wrong;
        EXPECT_NE(refused.body.find("does not solve"), std::string::npos) << refused.body;
    }
    EXPECT_EQ(json::parse(Call("level/get/" + n).body)["S"], "R0R0");
    // One move beats two, and a refused attempt does not bar the same player from publishing
    // later.
    EXPECT_EQ(publish(alice, "L0").body, "Better");
}

TEST_F(ProtocolTest, ListPagesHoldNineNewestFirst) {
    const std::string creator = NewPlayer();
    std::vector<int> numbers;
    for (int i = 0; i < 20; ++i) {
        numbers.push_back(PostLevel(DistinctLevel(creator, i)));
    }
    std::vector<int> seen;
    for (int page = 1; page <= 4; ++page) {
        const json list = List("level/recent/" + creator + "/1/" + std::to_string(page));
        // Twenty levels fill two pages, leave two for the third and none for the fourth, which is
        // still answered normally.
        EXPECT_EQ(list.size(), page <= 2 ? 9u : page == 3 ? 2u : 0u) << page;
        for (const json& level : list) {
            seen.push_back(level["N"]);
        }
    }
    // The four pages joined must be the posting order reversed, with no level missing or repeated
    // where two pages meet.
    EXPECT_EQ(seen, std::vector<int>(numbers.rbegin(), numbers.rend()));

    std::string all = "[";
    for (int number : numbers) {
        all += std::to_string(number) + ",";
    }
    // Overwrites the comma left after the last number, which closes the list as valid JSON.
    all.back() = ']';
    EXPECT_EQ(List("level/my/" + all + "/1/1").size(), 9u);
    EXPECT_EQ(List("level/my/" + all + "/1/3").size(), 2u);
    EXPECT_EQ(List("level/user/" + creator + "/1/3").size(), 2u);
}

TEST_F(ProtocolTest, MyChallengesTakeFiveThousandUnlockedLevelsAndPagesPastTheLastAreEmpty) {
    const std::string creator = NewPlayer();
    std::vector<int> numbers;
    for (int i = 0; i < 10; ++i) {
        numbers.push_back(PostLevel(DistinctLevel(creator, i)));
    }
    // A long-time player's list: nine-digit numbers of levels long gone, then these ten.
    std::string all = "[";
    // 4990 numbers without a level and the ten real ones make 5000. At ten characters each the
    // missing ones alone put almost 50000 characters in the request's path, so the server has to
    // accept a very long target.
    for (int i = 0; i < 4990; ++i) {
        all += std::to_string(900000000 + i) + ",";
    }
    for (int number : numbers) {
        all += std::to_string(number) + ",";
    }
    all.back() = ']';
    const HttpReply reply = Call("level/my/" + all + "/1/1");
    ASSERT_EQ(reply.status, 200u) << reply.body;
    // The missing numbers take no places: the ten levels that exist fill page 1 and leave one for
    // page 2.
    EXPECT_EQ(List("level/my/" + all + "/1/1").size(), 9u);
    EXPECT_EQ(List("level/my/" + all + "/1/2").size(), 1u);

    // The deepest page served may be full; the one after it is empty, not refused.
    ServerSettings shallow = TestSettings();
    shallow.maxPageNumber = 1;
    Restart(shallow);
    EXPECT_EQ(List("level/recent/" + creator + "/1/1").size(), 9u);
    const HttpReply past = Call("level/recent/" + creator + "/1/2");
    EXPECT_EQ(past.status, 200u) << past.body;
    // A tenth level exists and would be on this page under the usual limit; beyond the deepest
    // page the list is cut off without an error.
    EXPECT_TRUE(List("level/recent/" + creator + "/1/2").empty());
    EXPECT_TRUE(List("level/my/" + all + "/1/2").empty());
}

TEST_F(ProtocolTest, TopRanksManyGoodRatingsAboveOnePerfectOne) {
    const std::string creator = NewPlayer();
    const std::string one = std::to_string(PostLevel(DistinctLevel(creator, 0)));
    const std::string many = std::to_string(PostLevel(DistinctLevel(creator, 1)));
    const std::string unrated = std::to_string(PostLevel(DistinctLevel(creator, 2)));
    const std::string poor = std::to_string(PostLevel(DistinctLevel(creator, 3)));
    EXPECT_EQ(CallPost("level/rate", {{"number", one}, {"userId", NewPlayer()}, {"rating", "5.00"}})
                  .status,
              200u);
    // Each rating comes from a new player, because a player can rate a level only once.
    for (int i = 0; i < 6; ++i) {
        CallPost("level/rate", {{"number", many}, {"userId", NewPlayer()}, {"rating", "4.80"}});
        CallPost("level/rate", {{"number", poor}, {"userId", NewPlayer()}, {"rating", "1.00"}});
    }
    const json top = List("level/top/" + creator + "/1/1");
    ASSERT_EQ(top.size(), 4u);
    std::vector<std::string> order;
    for (const json& level : top) {
        order.push_back(std::to_string(level["N"].get<int>()));
    }
    // Rated levels first, however poorly: the player sees hearts before empty ones.
    EXPECT_EQ(order, (std::vector<std::string>{many, one, poor, unrated}));
}

TEST_F(ProtocolTest, EveryMethodRefusesAnOldOrForeignClient) {
    const std::string player = NewPlayer();
    const std::string level = std::to_string(PostLevel(SmallLevel(player)));
    // In turn: a version one too low, another program's name, a version that is not a number, no
    // program name, and no query at all.
    const std::vector<std::string> suffixes = {
        "?t=1&p=QXDESKTOP1&v=350",
        "?t=1&p=OTHERGAME1&v=351",
        "?t=1&p=QXDESKTOP1&v=abc",
        "?t=1&v=351",
        "",
    };
    const std::vector<std::string> paths = {"newUser",
                                            "level/recent/" + player + "/1/1",
                                            "level/top/" + player + "/1/1",
                                            "level/user/" + player + "/1/1",
                                            "level/my/[1]/1/1",
                                            "level/get/" + level,
                                            "level/search/" + level,
                                            "ping"};
    for (const std::string& suffix : suffixes) {
        for (const std::string& path : paths) {
            const HttpReply reply = client->Get("/" + path + suffix);
            // The refusal travels as an ordinary 200 with a scrambled body, so a check of the
            // status alone would not notice it.
            EXPECT_EQ(reply.status, 200u) << path << suffix;
            EXPECT_EQ(scrambler.Unscramble(reply.body), "WRONG_CLIENT_VERSION") << path << suffix;
        }
        for (const char* path : {"level", "level/rate", "level/solution"}) {
            // The form is empty, so the client has to be refused before its fields are looked at;
            // otherwise the answer would be about missing fields.
            const HttpReply reply = client->Post(std::string("/") + path + suffix, {});
            EXPECT_EQ(scrambler.Unscramble(reply.body), "WRONG_CLIENT_VERSION") << path << suffix;
        }
    }
    // Nothing was counted as a download.
    Call("level/get/" + level);
    // Five refused downloads came before this one, one for each suffix. Had they been counted, the
    // first value other than 0 would be more than 1.
    EXPECT_EQ(WaitForLevel(level, [](const json& l) { return l["DN"] != 0; })["DN"], 1);
}

TEST_F(ProtocolTest, ConfigIsReReadWhenItsFileChanges) {
    // A folder of its own: a name made of the process id is shared with a test of another
    // checkout running at the same time under another process namespace.
    const quoxle_test::TempFolder folder;
    const auto file = folder.Path() / "config.json";
    const auto write = [&](const std::string& text) {
        std::ofstream(file) << text;
        // Make the change visible to the file time check even within one clock tick.
        std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now());
    };
    write(R"({"ServerStatus": 1, "ServerURL": "http://levels.example/"})");
    std::mutex logMutex;
    std::vector<std::string> logLines;
    ServerSettings withFile = TestSettings();
    withFile.configFile = file.string();
    // The sink locks logMutex, so the test must not hold that mutex while it waits for the log.
    withFile.errorLog = [&](std::string_view line) {
        std::lock_guard lock(logMutex);
        logLines.emplace_back(line);
    };
    Restart(withFile);

    EXPECT_EQ(json::parse(client->Get("/config").body),
              json::parse(R"({"ServerStatus": 1, "ServerURL": "http://levels.example/"})"));
    EXPECT_EQ(Call("ping").status, 200u);

    write(R"({"ServerStatus": 2, "ServerURL": "http://levels.example/"})");
    // Applies the new file at once instead of waiting for the service to notice it.
    service.ReloadConfig();
    // The config itself is still served under maintenance, which is how a client can learn of the
    // status.
    EXPECT_EQ(json::parse(client->Get("/config").body)["ServerStatus"], 2);
    // Under maintenance every method answers 503 without a body: the client shows its own
    // maintenance message.
    const HttpReply refused = Call("newUser");
    EXPECT_EQ(refused.status, 503u);
    EXPECT_EQ(refused.body, "");

    // A broken file keeps the values in force; a later good one is picked up without a signal.
    write("{not json");
    service.ReloadConfig();
    // Makes sure the complaint about the broken file has reached logLines before the last line is
    // looked at.
    service.FlushLog();
    EXPECT_EQ(json::parse(client->Get("/config").body)["ServerStatus"], 2);
    {
        // Held only within this block: the service goes on running, and its sink needs the mutex.
        std::lock_guard lock(logMutex);
        ASSERT_FALSE(logLines.empty());
        EXPECT_NE(logLines.back().find("error: config:"), std::string::npos) << logLines.back();
    }
    write(R"({"ServerStatus": 1, "ServerURL": "http://other.example/"})");
    // No ReloadConfig here: after a little over a second the service must have seen the new file
    // time by itself.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    EXPECT_EQ(json::parse(client->Get("/config").body)["ServerURL"], "http://other.example/");
    // The log's sink uses this test's locals: the service stops before they go.
    service.Stop();
}

TEST_F(ProtocolTest, LogsOneLinePerRequestWithoutTheQuery) {
    std::mutex logMutex;
    std::vector<std::string> lines;
    ServerSettings logged = TestSettings();
    logged.logRequests = true;
    logged.accessLog = [&](std::string_view line) {
        std::lock_guard lock(logMutex);
        lines.emplace_back(line);
    };
    Restart(logged);
    const std::string player = NewPlayer();
    Call("level/get/12");
    // Not a request line, so the log has neither verb nor path to show and puts dashes in their
    // place.
    client->Raw("GARBAGE\r\n\r\n");
    // The log's sink uses this test's locals: the service stops before they go.
    service.Stop();
    std::lock_guard lock(logMutex);
    // One line each for the new player, the download and the malformed request. The mutex is taken
    // after Stop, as the sink may need it until then.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find(" GET /newUser 200 "), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find(" GET /level/get/12 404 "), std::string::npos) << lines[1];
    EXPECT_EQ(lines[1].find("?"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find(" - - 400 "), std::string::npos) << lines[2];
}

TEST_F(ProtocolTest, MetricsCountRequestsErrorsLevelsAndPlayers) {
    const std::string player = NewPlayer();
    PostLevel(SmallLevel(player));
    // No such level exists, which gives the download method its one error.
    Call("level/get/999999");
    const std::string metrics = client->Get("/metrics").body;
    // The labels carry the service's own method names, not the paths the client calls.
    EXPECT_NE(metrics.find("quoxle_requests_total{method=\"PostLevel\",code=\"2xx\"} 1"),
              std::string::npos);
    EXPECT_NE(metrics.find("quoxle_request_errors_total{method=\"DownloadLevel\"} 1"),
              std::string::npos);
    EXPECT_NE(
        metrics.find("quoxle_request_duration_seconds_count{method=\"CreateNewInternalUser\"} 1"),
        std::string::npos);
    // The newline is part of the text so that 1 cannot match the start of a longer number.
    EXPECT_NE(metrics.find("quoxle_levels 1\n"), std::string::npos);
    EXPECT_NE(metrics.find("quoxle_players 1\n"), std::string::npos);
}

}  // namespace
}  // namespace server::test
