/*
 * Records six durations on both sides of two milliseconds and checks the cumulative bucket lines
 * in the rendered text.
 */
#include <gtest/gtest.h>

#include <string>

#include "server/Metrics.h"

namespace server {
namespace {

using std::chrono::microseconds;

// The cumulative count of one latency bucket of the recent list.
std::string Bucket(const std::string& bound, int count) {
    // The closing newline ends the number, so an expected 1 cannot match the start of 10.
    return "quoxle_request_duration_seconds_bucket{method=\"GetRecentLevels\",le=\"" + bound +
           "\"} " + std::to_string(count) + "\n";
}

}  // namespace

TEST(MetricsTest, LatencyBucketsTellRequestsOnEitherSideOfTwoMilliseconds) {
    Metrics metrics;
    for (const microseconds duration :
         {microseconds(900), microseconds(1400), microseconds(1900), microseconds(2100),
          microseconds(3000), microseconds(2'000'000)}) {
        metrics.Record(ServiceMethod::GetRecentLevels, 200, duration);
    }
    const std::string text = metrics.Render(0, 0);
    // 2100 microseconds is over 0.002 but within 0.0025, so the count goes from 3 to 4; the
    // two-second request appears only under +Inf.
    for (const auto& [bound, count] :
         {std::pair{"0.001", 1}, std::pair{"0.0015", 2}, std::pair{"0.002", 3},
          std::pair{"0.0025", 4}, std::pair{"0.005", 5}, std::pair{"1", 5}, std::pair{"+Inf", 6}}) {
        EXPECT_NE(text.find(Bucket(bound, count)), std::string::npos) << bound;
    }
}

}  // namespace server
