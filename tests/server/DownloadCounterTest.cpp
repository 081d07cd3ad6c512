/*
 * Checks that a flood of downloads, larger than what the counter remembers, leaves the downloads
 * of later players counted once each.
 */
#include "server/DownloadCounter.h"

#include <gtest/gtest.h>

#include <string>

namespace server {
namespace {

TEST(DownloadCounterTest, OneClientFillingTheMemoryDoesNotStopCountingForOthers) {
    DownloadCounter counter(std::chrono::minutes(60));
    const auto now = DownloadCounter::Clock::now();
    for (std::size_t i = 0; i < 2 * DownloadCounter::MAX_REMEMBERED + 10; ++i) {
        // The address changes after 50000 levels, so no pair of level and address repeats and each
        // one needs its own memory.
        counter.Count(static_cast<int>(i % 50000) + 1, "203.0.113." + std::to_string(i / 50000),
                      now);
    }
    // Drops the flood's counts, so the total below is only 4 players times 3 levels, 12.
    counter.Take();
    for (const char* player : {"198.51.100.1", "198.51.100.2", "198.51.100.3", "198.51.100.4"}) {
        for (const int level : {7, 8, 9}) {
            counter.Count(level, player, now);
            // Within the recount time a second download by the same player is not counted.
            counter.Count(level, player, now);
        }
    }
    long long counted = 0;
    for (const auto& [level, count] : counter.Take()) {
        counted += count;
    }
    EXPECT_EQ(counted, 12);
    EXPECT_GT(counter.Forgotten(), 0u);
}

}  // namespace
}  // namespace server
