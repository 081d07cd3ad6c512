/*
 * Checks IsRepostOf by starting from a stored level it accepts and changing one field at a time,
 * so that a refusal can only come from that field.
 */
#include "server/LevelRepost.h"

#include <gtest/gtest.h>

namespace server {
namespace {

TEST(LevelRepostTest, OnlyTheCreatorsIdenticalLevelWithinTheWindowIsARepost) {
    NewLevel posted{1,      3, 3,      "01.......", ".01......",
                    "R0R0", 2, "1234", "Maker",     "2027-01-03T12:10:00Z"};
    // Created exactly ten minutes before the post, which still counts; 11:59:59 below, one second
    // older, does not.
    StoredLevel stored{7,           1,      3,      3,       "01.......",
                       ".01......", "R0R0", "1234", "Maker", "2027-01-03T12:00:00Z"};
    EXPECT_TRUE(IsRepostOf(posted, stored));

    const struct {
        const char* what;
        // Lambdas without captures convert to this plain function pointer, so each row can carry
        // its own edit.
        void (*change)(StoredLevel&);
    } others[] = {
        {"another creator", [](StoredLevel& l) { l.creatorId = "99"; }},
        {"another world", [](StoredLevel& l) { l.worldId = 2; }},
        {"another goal", [](StoredLevel& l) { l.goalMatrix = "10......."; }},
        {"another start", [](StoredLevel& l) { l.startMatrix = "..01....."; }},
        {"another solution", [](StoredLevel& l) { l.solution = "U1D1L0"; }},
        {"older than the window", [](StoredLevel& l) { l.creationDate = "2027-01-03T11:59:59Z"; }},
        {"newer than the post", [](StoredLevel& l) { l.creationDate = "2027-01-03T12:10:01Z"; }},
        {"an unreadable date", [](StoredLevel& l) { l.creationDate = "soon"; }},
    };
    for (const auto& other : others) {
        // A fresh copy, so that one row's change does not carry over into the next.
        StoredLevel changed = stored;
        other.change(changed);
        EXPECT_FALSE(IsRepostOf(posted, changed)) << other.what;
    }
    // The creator's name is no part of the level.
    stored.creatorName = "Renamed";
    EXPECT_TRUE(IsRepostOf(posted, stored));
}

}  // namespace
}  // namespace server
