/*
 * Covers four independent helpers: turning loose JSON values into ints, the debug logger, the list
 * of recent analytics events and the reading of ISO dates. The logger's switch and the event list
 * are static, so their tests restore or reset them. Log output is checked through LogCapture
 * objects.
 */
#include <gtest/gtest.h>

#include "model/AnalyticsManager.h"
#include "model/ConversionExtensionMethods.h"
#include "model/DateTime.h"
#include "support/LogCapture.h"

namespace {

TEST(SafeConvertToInt, ConvertsOrLogsAndGivesZero) {
    // Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Spaces around a number are
    // accepted, but trailing letters are not, and 2147483648 is one more than a 32-bit int holds.
    const struct {
        nlohmann::json value;
        int expected;
        bool logged;
    } cases[] = {
        {12, 12, false},         {"-7", -7, false},       {" 15 ", 15, false},
        {2.5, 2, false},         {3.5, 4, false},         {true, 1, false},
        {"12a", 0, true},        {"", 0, true},           {nullptr, 0, true},
        {4294967296LL, 0, true}, {"2147483648", 0, true}, {nlohmann::json::array(), 0, true},
    };
    for (const auto& c : cases) {
        // A new capture for each case, so an error logged by one is not counted in the next.
        LogCapture log;
        EXPECT_EQ(ConversionExtensionMethods::SafeConvertToInt(c.value), c.expected)
            << c.value.dump();
        EXPECT_EQ(log.Count(LogLevelEnum::Error), c.logged ? 1u : 0u) << c.value.dump();
    }
}

TEST(DebugHelper, PlainMessagesOnlyWhenDebuggingOrForced) {
    LogCapture log;
    const bool was = DebugHelper::IsDebugLogging();
    DebugHelper::SetDebugLogging(false);
    DebugHelper::Log("quiet");
    DebugHelper::Log("forced", true);
    DebugHelper::LogWarning("w");
    DebugHelper::LogError("e");
    DebugHelper::LogException(std::runtime_error("x"));
    DebugHelper::SetDebugLogging(was);
    // Only "quiet" is missing: the switch holds back plain messages, not warnings, errors or
    // exceptions.
    EXPECT_EQ(log.Lines,
              (std::vector<std::pair<LogLevelEnum, std::string>>{{LogLevelEnum::Info, "forced"},
                                                                 {LogLevelEnum::Warning, "w"},
                                                                 {LogLevelEnum::Error, "e"},
                                                                 {LogLevelEnum::Exception, "x"}}));
}

TEST(AnalyticsManager, KeepsTheRecentEvents) {
    AnalyticsManager::Reset();
    AnalyticsManager::NewEvent("CreatedNewUser");
    AnalyticsManager::NewEvent("RewardSelected", "RewardType", "Hint");
    ASSERT_EQ(AnalyticsManager::RecentEvents().size(), 2u);
    EXPECT_EQ(AnalyticsManager::RecentEvents().back().Key, "RewardType");
    // With the two above this makes 102 events, so the check holds as long as the cap is no larger
    // than that.
    for (int i = 0; i < 100; ++i) {
        AnalyticsManager::NewEvent("e");
    }
    EXPECT_EQ(AnalyticsManager::RecentEvents().size(), AnalyticsManager::MAX_RECENT_EVENTS);
}

TEST(DateTime, ReadsIsoTextsAsUtc) {
    // An offset is subtracted to reach UTC: 10:20+02:00 becomes 08:20, and 23:30-0100 passes
    // midnight into the new year. Missing seconds or a missing time count as zero.
    const struct {
        const char* text;
        const char* utc;
    } cases[] = {
        {"2026-12-01T10:20:30Z", "2026-12-01T10:20:30Z"},
        {"2026-12-01 10:20:30.25", "2026-12-01T10:20:30.250Z"},
        {"2026-12-01T10:20+02:00", "2026-12-01T08:20:00Z"},
        {"2026-12-31T23:30:00-0100", "2027-01-01T00:30:00Z"},
        {"2024-02-29", "2024-02-29T00:00:00Z"},
    };
    for (const auto& c : cases) {
        const auto date = DateTime::Parse(c.text);
        // Stops the test here on a failed parse, since the next line dereferences the result.
        ASSERT_TRUE(date) << c.text;
        EXPECT_EQ(date->ToIso8601(), c.utc) << c.text;
    }
    for (const char* bad : {"", "2023-02-29", "2026-13-01", "2026-12-01T25:00", "2026-12-01Tx",
                            "2026-12-01T10:20:30Zjunk"}) {
        EXPECT_FALSE(DateTime::Parse(bad)) << bad;
    }
}

}  // namespace
