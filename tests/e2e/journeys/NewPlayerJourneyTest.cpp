#include "Journey.h"

namespace journey {
namespace {

// The moves the two lessons of level 1-1 ask for, step by step: the moves lesson ends on the
// star, the hints lesson starts with a hint and then plays the level's medal solution.
constexpr const char* MOVES_LESSON = "R1D1R0R2";

class NewPlayerJourneyTest : public JourneyTest {};

// From an empty data folder, with nothing but touches: the title's play button leads into level
// 1-1, whose moves lesson is won on the star; its replay teaches hints and wins the medal, whose
// points open level 3 of the first world, played from the grid; the world map then leads into
// the second world, open from the start with points of its own, whose first medal opens its
// level 3 in turn.
TEST_F(NewPlayerJourneyTest, FirstStartThroughBothLessonsAndTheGridIntoTheSecondWorld) {
    const LevelFile first = LevelFile::Read(1, 1);
    const LevelFile third = LevelFile::Read(1, 3);
    const LevelFile secondWorld = LevelFile::Read(2, 1);
    const LevelFile secondWorldThird = LevelFile::Read(2, 3);
    ASSERT_EQ(first.solution, "R3L1D2");

    const std::string script =
        // The title page, its buttons grown and the about button slid in; play opens the first
        // game at once.
        Wait(2.2) + "screenshot journey-title.png\n" + Tap(at::PLAY) + Wait(2) +
        "screenshot journey-tutorial-card.png\n" +
        // A touch dismisses the card: the step's instruction, shade and arrow.
        "tap 0 0\n" + Wait(1.5) + "screenshot journey-tutorial-step.png\n" +
        // Each later drag's touch also dismisses the card of its step; the next card follows
        // the move.
        Drags(first, MOVES_LESSON, 1.1) + Wait(2.4) + "screenshot journey-lesson-result.png\n" +
        // Replaying the lesson level teaches hints: a touch dismisses the card, the hint button
        // is the step, then the solution.
        Tap(at::RESULT_REPLAY) + Wait(2) + "tap 0 0\n" + Wait(0.5) +
        "screenshot journey-hint-lesson.png\n" + Tap(at::HINT) + Wait(2.2) +
        Drags(first, first.solution, 1.1) + Wait(4) + "screenshot journey-reward-lesson.png\n" +
        Tap(at::REWARD_PLAY_TICKET) + Wait(1) + Tap(at::RESULT_LIST) + Wait(1.5) +
        "screenshot journey-grid.png\n" +
        // Level 3, opened by the medal's points, from the grid.
        Tap(GridButton(3).c_str()) + Wait(1) + "screenshot journey-objective.png\n" +
        Tap(at::SUMMARY_PLAY) + Wait(1.5) + Drags(third, third.solution) + Wait(2.4) +
        Tap(at::REWARD_BUILD_TICKET) + Wait(1) + Tap(at::RESULT_LIST) + Wait(1.5) +
        // Back to the world map, where the day's first visit opens the wheel, closed unspun.
        "key escape\n" + Wait(1) + Tap(at::WHEEL_CLOSE) + Wait(0.6) +
        "screenshot journey-world-map.png\n" + Tap(at::WORLD_MAP_2) + Wait(1.5) +
        "screenshot journey-world-2-grid.png\n" + Tap(GridButton(1).c_str()) + Wait(1) +
        Tap(at::SUMMARY_PLAY) + Wait(1.5) + Drags(secondWorld, secondWorld.solution) +
        Wait(2.4) + "screenshot journey-result.png\n" + Tap(at::REWARD_HINT) + Wait(1) +
        // The second world's own points: its first medal opens its level 3.
        Tap(at::RESULT_LIST) + Wait(1.5) + Tap(GridButton(3).c_str()) + Wait(1) +
        Tap(at::SUMMARY_PLAY) + Wait(1.5) + Drags(secondWorldThird, secondWorldThird.solution) +
        Wait(2.4) + Tap(at::REWARD_HINT) + Wait(1);
    const std::string log = Run("", script);

    EXPECT_TRUE(InOrder(log, {"First game: level 1-1", "level 1-1 reached state 2",
                              "level 1-1 reached state 3",
                              "Campaign grid of world 1: 30 levels, 1 medals",
                              "level 1-3 reached state 3",
                              "Campaign grid of world 1: 30 levels, 2 medals",
                              "World map: world 2 chosen",
                              "Campaign grid of world 2: 30 levels, 0 medals",
                              "level 2-1 reached state 3",
                              "Campaign grid of world 2: 30 levels, 1 medals",
                              "level 2-3 reached state 3"}))
        << log;

    // What the folder keeps: four medals with their solutions' move counts, the one hint of
    // the lesson spent, and the four rewards chosen.
    const std::string progress = Checked("PlayerProgress");
    ASSERT_FALSE(progress.empty()) << "the progress record does not pass its check";
    for (const LevelFile& level : {first, third, secondWorld, secondWorldThird}) {
        EXPECT_TRUE(HasEntry(progress, "CamLvlSta", level.Key() + ":3")) << progress;
        EXPECT_TRUE(HasEntry(progress, "CamLvlNbM",
                             level.Key() + ":" + std::to_string(level.NbMoves())))
            << progress;
    }
    EXPECT_TRUE(HasEntry(progress, "CamLvlNbHB", "1-1:1")) << progress;
    EXPECT_NE(progress.find("{\"HP\":61,\"DepPP\":101,\"LanPP\":26,"), std::string::npos)
        << progress;
    // Five games played: the lesson level twice, then 1-3, 2-1 and 2-3.
    EXPECT_NE(Checked("Stats").find("\"Stats-NGP\":5,"), std::string::npos) << Checked("Stats");
    // A first start writes the system's language and makes no player on the level service.
    EXPECT_EQ(Plain("Language"), "en");
    EXPECT_FALSE(OpenStore()->HasKey("PlayerId"));
}

}  // namespace
}  // namespace journey
