/*
 * Checks the text of the request lines the log hands to its sink. Three requests are logged with
 * different addresses, paths and durations, and the collected lines are compared with patterns and
 * with clock readings taken before and after.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <regex>
#include <string>
#include <vector>

#include "model/DateTime.h"
#include "server/ServiceLog.h"

namespace server {
namespace {

struct Collected {
    std::mutex mutex;
    std::vector<std::string> lines;
};

}  // namespace

TEST(ServiceLogTest, RequestLinesCarryTimeClientMethodPathStatusAndDuration) {
    Collected collected;
    const std::string before = DateTime::Now().ToIso8601();
    {
        ServiceLog log(
            [&](std::string_view line) {
                // The lock covers the sink only. The test reads the lines without it, after the
                // flush and the end of the log's scope.
                std::lock_guard lock(collected.mutex);
                collected.lines.emplace_back(line);
            },
            {}, true);
        log.Request("10.0.0.7", "GET", "/level/get/12", 200, std::chrono::microseconds(1534));
        log.Request("::1", "POST", "/level/a b\n%41", 429, std::chrono::nanoseconds(999));
        log.Request("10.0.0.7", "GET", std::string(300, 'x'), 404, std::chrono::seconds(2));
        log.Flush();
    }
    const std::string after = DateTime::Now().ToIso8601();
    ASSERT_EQ(collected.lines.size(), 3u);
    const std::string time = R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d{3})?Z)";
    EXPECT_TRUE(std::regex_match(collected.lines[0],
                                 std::regex(time + " 10\\.0\\.0\\.7 GET /level/get/12 200 1534us")))
        << collected.lines[0];
    // The blank and the line break are escaped, so one request stays one line, while the existing
    // %41 passes unchanged. 999 ns is cut to 0us, not rounded up.
    EXPECT_TRUE(std::regex_match(collected.lines[1],
                                 std::regex(time + " ::1 POST /level/a%20b%0A%41 429 0us")))
        << collected.lines[1];
    // Of the 300 characters in the path, 200 are kept.
    EXPECT_TRUE(std::regex_match(collected.lines[2],
                                 std::regex(time + " 10\\.0\\.0\\.7 GET x{200} 404 2000000us")))
        << collected.lines[2];
    // The time is the moment of the request: between the two readings of the clock, in the
    // same text form.
    const std::string stamp = collected.lines[0].substr(0, collected.lines[0].find(' '));
    EXPECT_EQ(stamp.size(), stamp.find('.') == std::string::npos ? 20u : 24u);
    // The first 19 characters end at the seconds and have fixed width, so text order is time
    // order. An optional fraction would upset the comparison.
    EXPECT_LE(before.substr(0, 19), stamp.substr(0, 19));
    EXPECT_GE(after.substr(0, 19), stamp.substr(0, 19));
}

}  // namespace server
