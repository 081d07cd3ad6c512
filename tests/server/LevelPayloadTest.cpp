/*
 * Checks the JSON text levels are sent as: pure ASCII, the right keys, and the solver's fields
 * only where there is a solver. Texts are parsed back before they are compared, so key order and
 * spacing do not matter.
 */
#include "server/LevelPayload.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace server {
namespace {

using nlohmann::json;

// Leaves the solver's id, name and date unset, so SI, SN and SD must be missing from its payload.
// The name holds quotes, a backslash, an accent and an emoji to exercise the escaping.
StoredLevel Sample() {
    StoredLevel level;
    level.number = 12;
    level.worldId = 2;
    level.nbRows = 3;
    level.nbCols = 3;
    level.goalMatrix = "01 ......";
    level.startMatrix = "...01....";
    level.solution = "D0D1";
    level.creatorId = "123";
    level.creatorName = "Zoé \"the\" \\ 😀";
    level.creationDate = "2026-12-23T06:30:00Z";
    level.ratingAverage = 3.456;
    level.ratingCount = 7;
    level.downloads = 40;
    return level;
}

TEST(LevelPayloadTest, WritesEveryKeyInAsciiThatReadsBack) {
    StoredLevel level = Sample();
    const std::string text = LevelPayload(level);
    for (const char c : text) {
        EXPECT_LT(static_cast<unsigned char>(c), 0x80) << text;
    }
    const json object = json::parse(text);
    // The average 3.456 is sent as 3.46, and the emoji, beyond 16 bits, as a surrogate pair.
    EXPECT_EQ(object, json::parse(R"({"N":12,"WI":2,"NR":3,"NC":3,"GM":"01 ......",
        "SM":"...01....","S":"D0D1","CI":"123","CD":"2026-12-23T06:30:00Z","HI":false,
        "RA":3.46,"RN":7,"DN":40,"CN":"Zo\u00e9 \"the\" \\ \ud83d\ude00"})"));

    level.solutionUserId = "456";
    level.solutionUserName = "Bob";
    level.solutionDate = "2026-12-24T00:00:00Z";
    level.improved = true;
    const json improved = json::parse(LevelListPayload({level, Sample()}));
    ASSERT_EQ(improved.size(), 2u);
    EXPECT_EQ(improved[0]["SI"], "456");
    EXPECT_EQ(improved[0]["SN"], "Bob");
    EXPECT_EQ(improved[0]["SD"], "2026-12-24T00:00:00Z");
    EXPECT_EQ(improved[0]["HI"], true);
    EXPECT_FALSE(improved[1].contains("SI"));
    EXPECT_EQ(LevelListPayload({}), "[]");
}

}  // namespace
}  // namespace server
