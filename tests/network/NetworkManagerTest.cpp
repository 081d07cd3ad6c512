/*
 * Exercises the client's text helpers directly, then its error and status handling through a
 * ClientHarness whose recorded events are read back. The unscrambling tests set the client against
 * the server's own Scrambler, so that the two sides cannot drift apart unnoticed. The error tests
 * call HandleServerError by hand with tables of error text, body and expected message, so no
 * request is sent for them. Only the test of an unknown HTTP method starts a service and
 * configures the client against it.
 */
#include <gtest/gtest.h>

#include "NetworkTestSupport.h"
#include "model/Config.h"
#include "server/Scrambler.h"
#include "support/LogCapture.h"

TEST(DecypherTest, UndoesTheServicesScrambling) {
    EXPECT_EQ(NetworkManager::Decypher(""), "");
    // One character is lowered by offset % period, here 3.
    EXPECT_EQ(NetworkManager::Decypher("d"), "a");

    // The offset and period come from the shared Config constants, so a change to them moves both
    // sides of the round trip together. The fixed pair "d" and "a" above would still notice a new
    // remainder.
    const server::Scrambler service(Config::RESPONSE_SCRAMBLE_OFFSET,
                                    Config::RESPONSE_SCRAMBLE_PERIOD);
    // The samples mix digits, JSON, plain words, characters of two and four UTF-8 bytes, and fifty
    // NUL bytes. The NULs need the counting constructor, since a literal would end at the first
    // one.
    for (const std::string& text :
         std::vector<std::string>{"12", "[{\"N\":3,\"GM\":\"01.......\"}]", "WRONG_CLIENT_VERSION",
                                  "Zoé \xF0\x9F\x9A\x80 ok", std::string(50, '\0')}) {
        EXPECT_EQ(NetworkManager::Decypher(service.Scramble(text)), text);
    }
}

TEST(DecypherTest, ReadsAnyBodyAsTheServiceReadsItsOwnAnswers) {
    const server::Scrambler service(Config::RESPONSE_SCRAMBLE_OFFSET,
                                    Config::RESPONSE_SCRAMBLE_PERIOD);
    // Bodies that unscramble to lone surrogates (a body that no service scrambled), and others.
    for (const std::string& body : std::vector<std::string>{"\xED\xA0\x83", "a\xED\xB0\x80b",
                                                            "\xF0\x9F\x9A\x80x", "d", "\xFF"}) {
        // These bodies have no known original, so the service's own Unscramble gives the expected
        // text. "\xED\xA0\x83" is the byte pattern of U+D803, and three lower is U+D800, still a
        // lone surrogate. "\xFF" cannot begin a UTF-8 character at all.
        EXPECT_EQ(NetworkManager::Decypher(body), service.Unscramble(body)) << body;
    }
}

TEST(AddressTest, BaseThenPathThenTimeThenClientVersion) {
    // The text begins with & because FormatURL appends it after the t parameter; it could not open
    // a query by itself.
    EXPECT_EQ(NetworkManager::ClientVersion(), "&p=QXDESKTOP1&v=351");

    TestPlayer player;
    // The time in the address follows the device's decimal separator: 12.5 is sent as t=12.5 or as
    // t=12,5.
    for (const char separator : {'.', ','}) {
        NetworkSettings settings;
        settings.decimalSeparator = separator;
        // A fixed clock makes the whole address predictable, and 12.5 has an exact float value, so
        // no stray digits appear.
        settings.timeSinceStart = [] { return 12.5f; };
        const NetworkManager client(settings, player);
        const std::string t = std::string("12") + separator + "5";
        // No configuration has been fetched, so there is no base address and the result starts
        // with the path itself.
        EXPECT_EQ(client.FormatURL("ping", false), "ping?t=" + t);
        EXPECT_EQ(client.FormatURL("level/get/4", true),
                  "level/get/4?t=" + t + "&p=QXDESKTOP1&v=351");
    }
}

TEST(AddressTest, RatingHasTwoDecimalsInTheDevicesFormat) {
    // Whole and single-decimal ratings are padded to two decimals, and longer ones are rounded,
    // not cut: 2/3 is 0.666..., which must be sent as 0.67. 3.47f has no exact binary value and
    // must still come out as 3.47.
    const struct {
        float rating;
        char separator;
        const char* sent;
    } cases[] = {{3.5f, '.', "3.50"}, {3.5f, ',', "3,50"},  {0.0f, '.', "0.00"},
                 {5.0f, ',', "5,00"}, {3.47f, '.', "3.47"}, {2.0f / 3.0f, '.', "0.67"}};
    for (const auto& c : cases)
        EXPECT_EQ(NetworkManager::FormatRating(c.rating, c.separator), c.sent) << c.rating;
}

TEST(ServerErrorTest, BodyFirstThenTheErrorTable) {
    // Rows give the transfer's error text, the response body and the message the player should
    // get. The order of the checks matters: "404 Not Found after 503" fits two rows of the error
    // table and must take the not-found one. Port 35031 contains the digits 503, yet its row
    // expects the generic text, so a plain search for "503" in the error would fail here.
    const struct {
        const char* error;
        const char* body;
        const char* message;
    } cases[] = {
        {"HTTP/1.1 404 Not Found", "Unknown level", "Unknown level"},
        {"", "", "error_server_generic"},
        {"HTTP/1.1 404 Not Found", "", "error_server_not_found"},
        {"Host not found (Could not resolve host: nowhere)", "", "error_server_not_found"},
        {"HTTP/1.1 503 Service Unavailable", "", "error_server_in_maintenance"},
        {"FileNotFoundException", "", "error_server_in_maintenance"},
        {"Maintenance", "", "error_server_in_maintenance"},
        // The first row that matches wins.
        {"404 Not Found after 503", "", "error_server_not_found"},
        {"Couldn't connect to server", "", "error_server_generic"},
        // Only a status line's status counts, not digits elsewhere in the transfer's words.
        {"Failed to connect to 127.0.0.1 port 35031 after 0 ms: Couldn't connect to server", "",
         "error_server_generic"},
        // The service did answer, refusing the request as the game built it: its developer's
        // words are not for players.
        {"HTTP/1.1 400 Bad Request", "Malformed page number", "error_server_refused"},
        {"HTTP/1.1 431 Request Header Fields Too Large", "Request headers too large",
         "error_server_refused"},
        // The service's words meant for players stand as it sent them.
        {"HTTP/1.1 404 Not Found", "Unknown level", "Unknown level"},
        // Its developer's English for the other refusals gives way to the text of the status.
        {"HTTP/1.1 403 Forbidden", "You cannot rate your own level", "error_server_forbidden"},
        {"HTTP/1.1 409 Conflict", "You have already rated this level", "error_server_conflict"},
        {"HTTP/1.1 422 Unprocessable Entity", "This solution does not solve the level: x",
         "error_server_unprocessable"},
        {"HTTP/1.1 429 Too Many Requests", "Too many requests, please wait a moment",
         "error_server_busy"},
        {"HTTP/1.1 500 Internal Server Error", "Store hiccup", "error_server_failed"},
        {"HTTP/1.1 502 Bad Gateway", "", "error_server_failed"},
        {"HTTP/2 504 Gateway Timeout", "upstream timed out", "error_server_failed"},
        // Not a status line: the body stands.
        {"Recv failure 500 bytes", "partial", "partial"},
    };
    // The harness is not initialised, since HandleServerError is called directly and needs no
    // configuration.
    ClientHarness harness("");
    LogCapture log;
    for (const auto& c : cases) {
        harness.Client.HandleServerError("DownloadLevel", c.error, c.body);
        // Must be an ASSERT: calling back() on an empty vector in the next lines would be
        // undefined behaviour.
        ASSERT_FALSE(harness.Errors.empty());
        EXPECT_EQ(harness.Errors.back().MethodName, "DownloadLevel");
        EXPECT_EQ(harness.Errors.back().ErrorMessage, c.message) << c.error;
        // The log keeps the raw error and body even in rows where the player sees only a key, so
        // the cause of a failure stays traceable.
        EXPECT_TRUE(log.Has(LogLevelEnum::Error,
                            std::string("DownloadLevel failed: ") + c.error + " " + c.body));
    }
    // A failure must not raise a value event as well, or a caller would see two outcomes for one
    // request.
    EXPECT_TRUE(harness.Values.empty());
}

TEST(ServerErrorTest, AnUnreadableOrHugeBodyGivesWayToTheTranslatedText) {
    // A 404 normally shows its body, but not when that body is markup, as the last row checks. The
    // leading newline and space before the doctype must not hide the page from that check. For a
    // 503 even readable plain text gives way to the key.
    const struct {
        const char* error;
        std::string body;
        const char* message;
    } cases[] = {
        // A proxy's page in front of a service in maintenance.
        {"HTTP/1.1 503 Service Unavailable", "<html><body>Service Unavailable</body></html>",
         "error_server_in_maintenance"},
        {"HTTP/1.1 503 Service Unavailable", "Down for maintenance", "error_server_in_maintenance"},
        {"HTTP/1.1 502 Bad Gateway", "\n <!DOCTYPE html><html>bad gateway</html>",
         "error_server_failed"},
        {"HTTP/1.1 404 Not Found", "<html>404</html>", "error_server_not_found"},
    };
    ClientHarness harness("");
    for (const auto& c : cases) {
        harness.Client.HandleServerError("DownloadLevel", c.error, c.body);
        EXPECT_EQ(harness.Errors.back().ErrorMessage, c.message) << c.body;
    }

    // An 8 MB body, of two-byte characters: a short message and a short log line, both cut
    // between characters.
    std::string huge;
    for (int i = 0; i < 4 * 1024 * 1024; ++i)
        huge += "\xC3\xA9";
    // Created only now, so that the lines logged by the loop above do not count towards the single
    // line expected below.
    LogCapture log;
    // A 404 is used because its body is one that reaches the player, so the huge text goes through
    // the shortening of the shown message too.
    harness.Client.HandleServerError("PublishSolution", "HTTP/1.1 404 Not Found", huge);
    const std::string& shown = harness.Errors.back().ErrorMessage;
    // The extra 3 bytes are the dots added after the cut. A cut between \xC3 and \xA9 would leave
    // a lone \xC3 before the dots, which the next check would catch.
    EXPECT_LE(shown.size(), NetworkManager::MAX_SHOWN_ERROR_BYTES + 3);
    EXPECT_TRUE(shown.ends_with("\xC3\xA9..."));
    ASSERT_EQ(log.Lines.size(), 1u);
    // The line also carries the method name and the status line, so its bound is twice the
    // constant and not the constant itself.
    EXPECT_LE(log.Lines[0].second.size(), 2 * NetworkManager::MAX_LOGGED_ERROR_BYTES);
}

TEST(ServerStatusTest, BeforeAnyConfigurationEveryRequestFailsAtOnce) {
    ClientHarness harness("");
    // A decimal id is needed here: an unusable one is refused with the same error_server_generic,
    // and the test could then pass without the service's status playing a part.
    harness.Player.Id = "17";
    LogCapture log;
    const std::vector<std::function<void()>> requests = {
        [&] { harness.Client.CreateNewInternalUser(); },
        [&] { harness.Client.GetRecentLevels(1); },
        [&] { harness.Client.DownloadLevel(SmallLevel("17")); },
        [&] { harness.Client.PostNewLevel(SmallLevel("17")); },
    };
    for (size_t i = 0; i < requests.size(); ++i) {
        requests[i]();
        // Raised before the starting call returned, and nothing was sent.
        ASSERT_EQ(harness.Errors.size(), i + 1);
        EXPECT_EQ(harness.Errors.back().ErrorMessage, "error_server_generic");
        EXPECT_EQ(harness.Client.NbPendingRequests(), 0u);
    }
    // Events carry the name of the server method, which can differ from the C++ one: PostNewLevel
    // reports PostLevel.
    EXPECT_EQ(harness.Errors[0].MethodName, "CreateNewInternalUser");
    EXPECT_EQ(harness.Errors[3].MethodName, "PostLevel");
    EXPECT_TRUE(harness.Values.empty());
    EXPECT_FALSE(harness.Client.ServerReturnedValue().has_value());
}

TEST(ServerStatusTest, UnknownHttpMethodIsAProgrammingFault) {
    TestLevelService service;
    ClientHarness harness(service.Url());
    ASSERT_TRUE(harness.Configure());
    // The client was configured first, so an unavailable service cannot be what stops the call. A
    // value outside the enumeration must throw to the caller instead of becoming an error event
    // for the player.
    EXPECT_THROW(harness.Client.WaitForServerResponse(harness.Client.FormatURL("ping", true),
                                                      ServerMethodEnum::Ping,
                                                      static_cast<HttpMethodEnum>(7), {}),
                 std::invalid_argument);
}

TEST(StoreRatingTest, OpensTheLinkOfItsPlatformOnly) {
    // The expected links are lists, so that opening a link twice fails as surely as opening none.
    // Other expects an empty list.
    const struct {
        StorePlatformEnum platform;
        std::vector<std::string> opened;
    } cases[] = {{StorePlatformEnum::IOS, {Config::STORE_LINK_IOS}},
                 {StorePlatformEnum::Android, {Config::STORE_LINK_ANDROID}},
                 {StorePlatformEnum::WindowsStore, {Config::STORE_LINK_WINDOWS}},
                 {StorePlatformEnum::Other, {}}};
    TestPlayer player;
    for (const auto& c : cases) {
        std::vector<std::string> opened;
        NetworkSettings settings;
        settings.storePlatform = c.platform;
        // The callback holds a reference to opened, which is declared before the client and so
        // outlives it.
        settings.openUrl = [&opened](const std::string& url) { opened.push_back(url); };
        NetworkManager client(settings, player);
        client.AskForRating();
        EXPECT_EQ(opened, c.opened);
    }
}
