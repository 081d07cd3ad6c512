// Bad input of every kind gets a short readable 4xx answer and changes nothing.
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <thread>

#include "server/ServiceTestFixture.h"

namespace server::test {
namespace {

using nlohmann::json;

// Sends malformed, oversized, unfinished and too frequent requests to a running service and checks
// how it answers. Before a test body runs, SetUp stores one player and one level, and the tests
// splice both numbers as text into addresses and forms. The tests of bad input end in
// ExpectNothingChanged, which reads the counts and the level back over HTTP, so a refusal that
// still wrote something fails. The last two tests restart the service with settings of their own,
// to reach the timeout and the write limit quickly.
class RefusalTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        // The fixture goes first: the calls below already need the running service.
        ServiceTestFixture::SetUp();
        player = NewPlayer();
        level = std::to_string(PostLevel(SmallLevel(player)));
    }

    // The store is as the fixture left it: one player and one level, untouched.
    void ExpectNothingChanged() {
        // The line break in both patterns ends the number, so a count of 10 or 12 does not pass as
        // 1.
        const std::string metrics = client->Get("/metrics").body;
        EXPECT_NE(metrics.find("quoxle_levels 1\n"), std::string::npos);
        EXPECT_NE(metrics.find("quoxle_players 1\n"), std::string::npos);
        // at(0) throws on an empty list, so a level that has disappeared fails the test as well.
        const json stored = List("level/search/" + level).at(0);
        // An accepted solution would replace S and an accepted rating would raise RN, so these
        // values show that refused posts to level/solution and level/rate left no trace.
        EXPECT_EQ(stored["S"], "R0R0");
        EXPECT_EQ(stored["RN"], 0);
        EXPECT_EQ(stored["DN"], 0);
    }

    std::string player;
    std::string level;
};

// 404 stands for an address of the wrong shape or a level that does not exist, 400 for a number
// that is malformed or out of range. The rows with 200 mark the near side of a limit: page 1000000
// is served, while 9999999999, too large for 32 bits, is refused.
TEST_F(RefusalTest, BadAddressesAndNumbers) {
    // Eighteen digits fit a signed 64-bit integer, so this id is valid though unknown. The
    // 22-digit id in the table does not fit and gets 400.
    const std::string unknownPlayer = "123456789012345678";
    const struct {
        std::string path;
        unsigned status;
    } cases[] = {
        {"nothing/here", 404},
        {"level/get", 404},
        {"level/get/12/13", 404},
        {"level/get/abc", 400},
        {"level/get/-1", 400},
        {"level/get/1e3", 400},
        {"level/get/0", 400},
        {"level/get/99999999999", 400},
        {"level/get/999999", 404},
        {"level/search/x", 400},
        {"level/recent/" + player + "/9/1", 400},
        {"level/recent/" + player + "/1/0", 400},
        {"level/recent/" + player + "/1/1000000", 200},
        {"level/recent/" + player + "/one/1", 400},
        {"level/recent/abc/1/1", 400},
        {"level/recent/12%2034/1/1", 400},
        // A player not seen yet is served like any other.
        {"level/recent/" + unknownPlayer + "/1/1", 200},
        {"level/user/" + unknownPlayer + "/1/1", 200},
        {"level/recent/" + player + "/1/101", 200},
        {"level/recent/" + player + "/1/9999999999", 400},
        {"level/recent/" + player + "/4/1", 400},
        {"level/user/1234567890123456789012/1/1", 400},
        {"level/my/[1,,2]/1/1", 400},
        {"level/my/1,2/1/1", 400},
        {"level/my/[1;DROP]/1/1", 400},
        {"level/my/%5B1%2C2%5D/1/1", 200},
        {"level/get/1%00", 400},
        {"level/get/%zz", 400},
    };
    for (const auto& c : cases) {
        const HttpReply reply = Call(c.path);
        EXPECT_EQ(reply.status, c.status) << c.path;
        // The checks on the text are for refusals; a served list may well be longer than 200
        // bytes.
        if (c.status != 200) {
            EXPECT_FALSE(reply.body.empty()) << c.path;
            EXPECT_LT(reply.body.size(), 200u) << c.path;
        }
    }
    // The path exists but not for this method, hence 405 and not 404.
    EXPECT_EQ(client->Post("/level/get/1" + Suffix(), {}).status, 405u);
    EXPECT_EQ(client->Get("/level/rate" + Suffix()).status, 405u);
    EXPECT_EQ(client->Raw("DELETE /level HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n").status,
              405u);
    ExpectNothingChanged();
}

TEST_F(RefusalTest, BadForms) {
    const struct {
        std::string path;
        std::string body;
        unsigned status;
    } cases[] = {
        {"level", "", 400},
        {"level", "json=%7Bnot%20json", 400},
        {"level", "json=%zz", 400},
        {"level", "json=1&json=2", 400},
        {"level", "json=[]", 422},
        {"level/rate", "number=" + level + "&userId=" + player + "&rating=5.1", 400},
        {"level/rate", "number=" + level + "&userId=" + player + "&rating=-1", 400},
        {"level/rate", "number=" + level + "&userId=" + player + "&rating=nan", 400},
        {"level/rate", "number=" + level + "&userId=" + player + "&rating=3.5.0", 400},
        {"level/rate", "number=" + level + "&userId=" + player, 400},
        {"level/rate", "number=" + level + "&userId=12ab&rating=3", 400},
        {"level/rate", "number=424242&userId=" + player + "&rating=3", 404},
        {"level/rate", "number=x&userId=" + player + "&rating=3", 400},
        {"level/solution", "number=" + level + "&userId=" + player + "&userName=A&solution=L", 400},
        {"level/solution", "number=" + level + "&userId=" + player + "&userName=A&solution=X0",
         400},
        {"level/solution", "number=" + level + "&userId=" + player + "&userName=A&solution=LB",
         400},
        {"level/solution", "number=" + level + "&userId=" + player + "&userName=&solution=L0", 400},
        {"level/solution", "number=" + level + "&userId=" + player + "&userName=%20%20&solution=L0",
         400},
        {"level/solution", "number=424242&userId=" + player + "&userName=A&solution=L0", 404},
        {"level/solution", "number=" + level + "&userId=" + player + "&userName=A&solution=L9",
         422},
    };
    for (const auto& c : cases) {
        // The body goes out as written, because encoding it would repair the broken escapes and
        // the repeated field that the table is about.
        HttpReply reply = client->PostBody("/" + c.path + Suffix(), c.body);
        EXPECT_EQ(reply.status, c.status) << c.path << " " << c.body;
        EXPECT_FALSE(reply.body.empty()) << c.path << " " << c.body;
    }
    ExpectNothingChanged();
}

TEST_F(RefusalTest, InvalidLevels) {
    // Starts from a fresh valid level on each call, so a case differs from it in one key only and
    // the refusal has a single cause. The value is json so that wrong types can be put in too.
    const auto with = [&](const char* key, json value) {
        json changed = SmallLevel(player);
        changed[key] = std::move(value);
        return changed;
    };
    json missing = SmallLevel(player);
    missing.erase("GM");
    // The fractions 1.7 and 3.4 catch a reader that cuts them down to whole numbers. The first two
    // GM rows have eight and ten characters, the later boards nine, so those are refused for their
    // content and not their length.
    const json cases[] = {
        missing,
        with("WI", 0),
        with("WI", "x"),
        with("WI", 4),  // no such world in the game
        with("WI", 1.7),
        with("WI", "1"),
        with("NR", 3.4),
        with("NC", "3"),
        with("NR", 2),
        with("NC", 8),
        with("GM", "01......"),
        with("GM", "01........"),
        with("GM", "01 ......"),  // a black hole in world 1
        with("GM", "0t1......"),  // a teleport in world 1
        with("SM", ".02......"),
        with("SM", "01......."),  // solved at the start
        with("S", "L0L0"),
        with("S", "R0"),
        with("S", "L0"),  // one move: a created level takes at least two
        with("S", ""),
        with("S", std::string(42, 'R')),
        with("CI", "abc"),
        with("CN", ""),
        with("CN", std::string(101, 'n')),
    };
    std::vector<std::string> texts;
    for (const json& level : cases) {
        texts.push_back(level.dump());
    }
    std::string badText = SmallLevel(player).dump();
    // The byte is put into the finished text because dump() throws on invalid UTF-8, and 0xff
    // occurs nowhere in UTF-8. If "Creator" were not found, replace would throw instead of letting
    // a valid level through.
    badText.replace(badText.find("Creator"), 7, "Bad\xff");
    texts.push_back(badText);
    for (const std::string& level : texts) {
        const HttpReply reply = CallPost("level", {{"json", level}});
        // The exact code is left open, but a 5xx would mean that bad input caused a server error.
        EXPECT_GE(reply.status, 400u) << level;
        EXPECT_LT(reply.status, 500u) << level;
        EXPECT_FALSE(reply.body.empty()) << level;
    }
    ExpectNothingChanged();
}

TEST_F(RefusalTest, OversizeBodiesAndHeaders) {
    // With "json=" in front the body comes to 71,685 bytes.
    const std::string big(70 * 1024, 'a');
    EXPECT_EQ(client->PostBody("/level" + Suffix(), "json=" + big).status, 413u);
    const std::string request = "GET /ping" + Suffix() +
                                " HTTP/1.1\r\nHost: x\r\nX-Big: " + std::string(9000, 'b') +
                                "\r\n\r\n";
    EXPECT_EQ(client->Raw(request).status, 431u);
    EXPECT_EQ(client->Raw("GARBAGE\r\n\r\n").status, 400u);
    ExpectNothingChanged();
}

TEST_F(RefusalTest, SlowClientIsDroppedWithoutHoldingBackOthers) {
    ServerSettings quick = TestSettings();
    // With a single worker, one blocking read would hold up every other client.
    quick.threads = 1;
    quick.requestTimeout = std::chrono::milliseconds(300);
    Restart(quick);

    namespace net = boost::asio;
    net::io_context io;
    net::ip::tcp::socket slow(io);
    slow.connect({net::ip::make_address("127.0.0.1"), service.Port()});
    // Stops inside a header name, so the server has to wait for the rest.
    net::write(slow, net::buffer(std::string("GET /ping HTTP/1.1\r\nHo")));
    // An idle keep-alive connection too, on the same single worker.
    net::ip::tcp::socket idle(io);
    idle.connect({net::ip::make_address("127.0.0.1"), service.Port()});

    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Call("ping").body, "pong");
    // 250 ms is less than the 300 ms timeout, so a ping that had to wait for the slow client to be
    // dropped would come too late.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250));

    // Twice the timeout, which leaves the server time to close both connections.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    char byte;
    boost::system::error_code error;
    slow.read_some(net::buffer(&byte, 1), error);
    // read_some blocks until bytes arrive or the peer closes. eof therefore means closed without
    // an answer; a single byte sent would leave the error unset.
    EXPECT_EQ(error, net::error::eof);
    idle.read_some(net::buffer(&byte, 1), error);
    EXPECT_EQ(error, net::error::eof);
}

TEST_F(RefusalTest, WritesPerPlayerAndAddressAreLimited) {
    ServerSettings limited = TestSettings();
    limited.writesPerMinute = 3;
    Restart(limited);
    const std::string form = "number=" + level + "&userId=" + player + "&rating=3";
    for (int i = 0; i < 3; ++i) {
        // Any answer but 429 will do, since only the limit is tested here. The fourth post exceeds
        // the three allowed.
        EXPECT_NE(client->PostBody("/level/rate" + Suffix(), form).status, 429u);
    }
    const HttpReply refused = client->PostBody("/level/rate" + Suffix(), form);
    EXPECT_EQ(refused.status, 429u);
    EXPECT_FALSE(refused.body.empty());
    // New players from the address are counted apart.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Call("newUser").status, 200u);
    }
    // The fourth call is refused. Had the ratings shared this count, the first newUser would have
    // been refused already.
    EXPECT_EQ(Call("newUser").status, 429u);
    // Reading is never limited.
    EXPECT_EQ(Call("level/search/" + level).status, 200u);
}

}  // namespace
}  // namespace server::test
