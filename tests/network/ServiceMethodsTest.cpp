/*
 * Runs the client's service methods end to end against a real level service. SetUp registers a
 * player and posts a level, and the tests then start requests one at a time and take each answer
 * with AwaitValue or AwaitOutcome. player refers to the harness's own player, so changing its id
 * changes who the following requests speak for. Because service is declared before harness, its
 * address is known when the client is built.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "NetworkTestSupport.h"
#include "support/LogCapture.h"

namespace {

// One player registered with a level of their own on a real service on loopback.
class ServiceMethodsTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(harness.Configure());
        // The id must be set before the level is posted, since the later steps name this player as
        // its creator.
        player.Id = CreateUser();
        player.DisplayName = "User" + player.Id;
        harness.Client.PostNewLevel(SmallLevel(player.Id));
        // The answer to a posted level is its number. An empty text from a failed wait makes stoi
        // throw, which fails the test here and not somewhere later.
        levelNumber = std::stoi(AwaitValue(ServerMethodEnum::PostLevel));
        level = SmallLevel(player.Id);
        level.Number = levelNumber;
    }

    std::string CreateUser() {
        harness.Client.CreateNewInternalUser();
        return AwaitValue(ServerMethodEnum::CreateNewInternalUser);
    }

    // The text of the next outcome, which must be a value event of that method.
    std::string AwaitValue(ServerMethodEnum method) {
        // AwaitOutcome also returns on an error or a time-out, so the count of values shows which
        // kind came. With no new value the result is an empty string, which keeps the caller from
        // reading an older answer.
        const size_t before = harness.Values.size();
        EXPECT_TRUE(harness.AwaitOutcome());
        // Looks at all errors so far, so a test that provokes one cannot use this helper
        // afterwards. The message is evaluated only on failure, when there is an error to read.
        EXPECT_TRUE(harness.Errors.empty()) << harness.Errors.back().ErrorMessage;
        if (harness.Values.size() != before + 1)
            return "";
        EXPECT_EQ(harness.Values.back().ServerMethod, method);
        EXPECT_EQ(harness.Client.ServerReturnedValue(), harness.Values.back().ReturnedValue);
        return harness.Values.back().ReturnedValue;
    }

    TestLevelService service;
    ClientHarness harness{service.Url()};
    TestPlayer& player = harness.Player;
    int levelNumber = 0;
    ChallengeLevel level;
};

// Keeps the order of the answer, so comparing the result checks order and count as well as the
// numbers.
std::vector<int> NumbersOf(const std::string& listAnswer) {
    std::vector<int> numbers;
    for (const auto& object : nlohmann::json::parse(listAnswer))
        numbers.push_back(object.at("N").get<int>());
    return numbers;
}

}  // namespace

TEST_F(ServiceMethodsTest, EveryMethodAnswersWithItsOwnValueEvent) {
    EXPECT_TRUE(std::all_of(player.Id.begin(), player.Id.end(), ::isdigit)) << player.Id;
    EXPECT_GT(levelNumber, 0);
    // The list of bought levels is what GetMyChallenges asks for; without this entry its answer
    // would not contain the level.
    player.Bought = {levelNumber};

    const struct {
        ServerMethodEnum method;
        std::function<void()> start;
    } lists[] = {
        {ServerMethodEnum::GetRecentLevels, [&] { harness.Client.GetRecentLevels(1); }},
        {ServerMethodEnum::GetTopLevels, [&] { harness.Client.GetTopLevels(1); }},
        {ServerMethodEnum::GetUserLevels, [&] { harness.Client.GetUserLevels(1); }},
        {ServerMethodEnum::GetMyChallengeLevels, [&] { harness.Client.GetMyChallenges(1); }},
        {ServerMethodEnum::SearchLevel, [&] { harness.Client.SearchLevels(levelNumber); }},
    };
    // The service holds a single level, so all five lists must give exactly that one number.
    for (const auto& list : lists) {
        list.start();
        EXPECT_EQ(NumbersOf(AwaitValue(list.method)), std::vector<int>{levelNumber})
            << ServerMethodName(list.method);
    }

    harness.Client.DownloadLevel(level);
    const auto downloaded = nlohmann::json::parse(AwaitValue(ServerMethodEnum::DownloadLevel));
    EXPECT_EQ(downloaded.at("N"), levelNumber);
    EXPECT_EQ(downloaded.at("S"), "R0R0");
    EXPECT_EQ(downloaded.at("CI"), player.Id);
}

TEST_F(ServiceMethodsTest, AnotherPlayerRatesAndImprovesTheLevel) {
    // A second player is needed because the creator may not rate their own level. The name holds a
    // two-byte character and an &, which would split a query if it were sent unescaped.
    player.Id = CreateUser();
    player.DisplayName = "Zoé & co";

    harness.Client.RateLevel(level, 3.5f);
    EXPECT_EQ(AwaitValue(ServerMethodEnum::RateLevel), "OK");

    // One move beats the stored two, so the service takes it. Sending R0R0 again is then longer
    // than the best known solution and is turned down.
    harness.Client.PublishSolution(level, Solution("L0"));
    EXPECT_EQ(AwaitValue(ServerMethodEnum::PublishSolution), "Better");
    harness.Client.PublishSolution(level, Solution("R0R0"));
    EXPECT_EQ(AwaitValue(ServerMethodEnum::PublishSolution), "NotBetter");

    harness.Client.DownloadLevel(level);
    const auto downloaded = nlohmann::json::parse(AwaitValue(ServerMethodEnum::DownloadLevel));
    // The shorter solution and its author's name have replaced the first ones, and one rating of
    // 3.5 gives a count of 1 and a mean of 3.5.
    EXPECT_EQ(downloaded.at("S"), "L0");
    EXPECT_EQ(downloaded.at("SN"), "Zoé & co");
    EXPECT_EQ(downloaded.at("RN"), 1);
    EXPECT_DOUBLE_EQ(downloaded.at("RA").get<double>(), 3.5);
}

TEST_F(ServiceMethodsTest, ARefusalShowsTheTextOfItsStatusOrTheServicesWordsForPlayers) {
    // The current player is the creator of the level, so the service refuses with its forbidden
    // status, and the key of that status is shown in place of its words.
    harness.Client.RateLevel(level, 4.0f);
    ASSERT_TRUE(harness.AwaitOutcome());
    ASSERT_EQ(harness.Errors.size(), 1u);
    EXPECT_EQ(harness.Errors[0].MethodName, "RateLevel");
    EXPECT_EQ(harness.Errors[0].ErrorMessage, "error_server_forbidden");

    ChallengeLevel missing = level;
    // The only level has levelNumber, so a number 1000 higher is certain to be unknown.
    missing.Number = levelNumber + 1000;
    harness.Client.DownloadLevel(missing);
    ASSERT_TRUE(harness.AwaitOutcome());
    ASSERT_EQ(harness.Errors.size(), 2u);
    EXPECT_EQ(harness.Errors[1].ErrorMessage, "Unknown level");
    // A failure clears the value left by the last success; otherwise the number from SetUp could
    // be taken for the answer to this request.
    EXPECT_FALSE(harness.Client.ServerReturnedValue().has_value());
    // The value events so far are the user and the level of SetUp only.
    EXPECT_EQ(harness.Values.size(), 2u);
}

TEST_F(ServiceMethodsTest, AStoredIdThatIsNotANumberIsNeverSent) {
    LogCapture log;
    // Apart from the empty one, a conversion such as stoi would accept these by their leading
    // digits or sign, reading "12?x=1" as 12. The check has to cover the whole text, since the id
    // becomes part of an address.
    for (const std::string id : {"", "12/../../newUser", "12?x=1", "-4", "7 "}) {
        player.Id = id;
        const size_t before = harness.Errors.size();
        harness.Client.GetRecentLevels(1);
        ASSERT_EQ(harness.Errors.size(), before + 1) << id;
        EXPECT_EQ(harness.Errors.back().ErrorMessage, "error_server_generic");
        EXPECT_EQ(harness.Client.NbPendingRequests(), 0u);
    }
    EXPECT_TRUE(log.Has(LogLevelEnum::Error,
                        "GetRecentLevels not sent: the stored player id is not a decimal number"));
}

TEST_F(ServiceMethodsTest, MyChallengesOfAPlayerWhoUnlockedThousandsOfLevels) {
    // Level numbers of nine digits, the player's own level unlocked last: the most recent ones
    // are those the list asks for when there are more than a request may carry.
    for (const size_t count : {size_t{1200}, size_t{5000}, size_t{6500}}) {
        player.Bought.clear();
        // Fills count - 1 places and leaves the last for the player's own level. The largest
        // number is 900006498, well within an int.
        for (size_t i = 0; i + 1 < count; ++i)
            player.Bought.push_back(900000000 + static_cast<int>(i));
        player.Bought.push_back(levelNumber);
        harness.Client.GetMyChallenges(1);
        // The other numbers belong to no level, so the answer holds only the player's own. If the
        // oldest entries were kept when the list is shortened, that one would be lost and the list
        // would come back empty.
        EXPECT_EQ(NumbersOf(AwaitValue(ServerMethodEnum::GetMyChallengeLevels)),
                  std::vector<int>{levelNumber})
            << count;
    }
}
