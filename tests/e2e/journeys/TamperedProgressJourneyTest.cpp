#include "Journey.h"

namespace journey {
namespace {

class TamperedProgressJourneyTest : public JourneyTest {};

// A player with a medal edits the stored progress by hand to give themselves hint points and
// another medal, without the digest that goes with it. The game takes the record for absent: the
// player starts again as a new one (the title's play button opens the first game), the next save
// replaces the record with a fresh one that passes its check, and the plain identity, the
// settings and the untouched records survive.
TEST_F(TamperedProgressJourneyTest, AnEditedProgressRecordIsDiscardedAndReplacedByAFreshOne) {
    const LevelFile second = LevelFile::Read(1, 2);
    // The level service's identity and a setting, as earlier runs left them.
    {
        auto store = OpenStore();
        store->SetString("PlayerId", "100000000000000007");
        store->SetString("PlayerDisplayName", "Tester");
        store->SetInt("ColorblindMode", 1);
        store->Flush();
    }
    const std::string won =
        Run("--offline --level 1-2", Wait(1.5) + Drags(second, second.solution) + Wait(2.4) +
                                         Tap(at::REWARD_HINT) + Wait(0.5));
    ASSERT_NE(won.find("level 1-2 reached state 3"), std::string::npos) << won;
    const std::string earned = Checked("PlayerProgress");
    ASSERT_TRUE(HasEntry(earned, "CamLvlSta", "1-2:3")) << earned;
    ASSERT_NE(earned.find("{\"HP\":61,"), std::string::npos) << earned;
    const std::string stats = Checked("Stats");
    ASSERT_FALSE(stats.empty());

    // The hand edit: the text changes, its digest stays.
    std::string edited = earned;
    edited.replace(edited.find("\"HP\":61"), 7, "\"HP\":999");
    edited.insert(edited.find("\"CamLvlSta\":\"") + 13, "1-30:3,");
    {
        auto store = OpenStore();
        store->SetString("PlayerProgress", edited);
        store->Flush();
    }
    ASSERT_EQ(Checked("PlayerProgress"), "") << "the edit should fail the check";

    const std::string log =
        Run("--offline", Wait(2.2) + "screenshot journey-tampered-title.png\n" + Tap(at::PLAY) +
                             Wait(2) + "screenshot journey-tampered-first-game.png\n");
    // No campaign state left: play leads into the first game, not to the world map.
    EXPECT_NE(log.find("First game: level 1-1"), std::string::npos) << log;

    const std::string fresh = Checked("PlayerProgress");
    ASSERT_FALSE(fresh.empty()) << "the record saved after the discard must pass its check";
    EXPECT_NE(fresh.find("{\"HP\":60,\"DepPP\":100,\"LanPP\":25,"), std::string::npos) << fresh;
    for (const char* gone : {"1-2:", "1-30:", "999"})
        EXPECT_EQ(fresh.find(gone), std::string::npos) << gone << " in " << fresh;
    auto store = OpenStore();
    EXPECT_EQ(store->GetString("PlayerProgress"), fresh) << "the edited text is still stored";
    EXPECT_EQ(store->GetString("PlayerId"), "100000000000000007");
    EXPECT_EQ(store->GetString("PlayerDisplayName"), "Tester");
    EXPECT_EQ(store->GetInt("ColorblindMode"), 1);
    store.reset();
    EXPECT_EQ(Checked("Stats"), stats);
}

}  // namespace
}  // namespace journey
