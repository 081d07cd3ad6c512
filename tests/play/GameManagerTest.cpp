/*
 * Checks how the game manager records moves, grades a finished game and stores the outcome, for
 * campaign levels, challenge levels, editor tests and tutorials. Most tests fetch or make a level,
 * set its solution, call Play to start a game with a chosen number of moves, end it through
 * HandleGameEnd, then read GameResult and the stored user data. The manager and the user data are
 * static, so their state passes from one game to the next within a test. A game must therefore be
 * started through Play before it is ended, and counters are compared with a value read beforehand.
 */
#include "play/GameManager.h"

#include <gtest/gtest.h>

#include "content/AssetsManager.h"
#include "play/PlayTestLevels.h"
#include "userdata/UserDataFixture.h"

namespace {

using quoxle_test::MakeLevelOfSolutionLength;
using quoxle_test::RecordingGameHost;

// With true, AddMove puts the opposite of the move at the front, so the list reads as the way
// back: Left 1 gives Right 1, then Up 2 puts Down 2 before it. With false the move goes to the end
// as it is.
TEST(GameManagerMoves, InsertingOppositesBuildsTheWayBack) {
    // The list is static and no game is started here to empty it, so the count of 2 below depends
    // on this clear.
    GameManager::Moves.clear();
    GameManager::AddMove(Move(DirectionEnum::Left, 1), true);
    GameManager::AddMove(Move(DirectionEnum::Up, 2), true);
    ASSERT_EQ(GameManager::NbMoves(), 2);
    EXPECT_EQ(GameManager::Moves[0], Move(DirectionEnum::Down, 2));
    EXPECT_EQ(GameManager::Moves[1], Move(DirectionEnum::Right, 1));

    GameManager::AddMove(Move(MoveTypeEnum::Teleport), false);
    EXPECT_EQ(GameManager::Moves.back(), Move(MoveTypeEnum::Teleport));
}

class GameManagerTest : public quoxle_test::UserDataTest {
protected:
    // The tests call Start again later to stand for a restart of the game, after which only what
    // was written can still be read.
    GameManagerTest() { Start(); }

    // Starts a game on the level and plays nbMoves moves (their content does not matter here).
    void Play(const std::shared_ptr<Level>& level, LevelTypeEnum type, int nbMoves) {
        // The host is a member because it has to outlive this method: tests end the game and read
        // PublishedLevels after Play returns. A new one for each game also starts with an empty
        // list.
        Host = std::make_unique<RecordingGameHost>(level, type, Worlds.CurrentWorld());
        GameManager::InitGame(*Host);
        for (int i = 0; i < nbMoves; ++i) {
            // The editor test expects these moves back as "R0R0R0", so changing the direction or
            // index here changes that string too.
            GameManager::AddMove(Move(DirectionEnum::Right, 0), false);
        }
    }

    std::unique_ptr<RecordingGameHost> Host;
};

TEST_F(GameManagerTest, CampaignGradesByMoveCount) {
    struct Case {
        int moves;
        LevelStateEnum grade;
    };
    // A 4-move solution: medal up to 4, star at 5, resolved up to the limit of 8.
    const Case cases[] = {{3, LevelStateEnum::Badged},   {4, LevelStateEnum::Badged},
                          {5, LevelStateEnum::Stared},   {6, LevelStateEnum::Resolved},
                          {8, LevelStateEnum::Resolved}, {9, LevelStateEnum::Unresolved}};
    // Each case takes a fresh level, 3 to 8, because a stored grade is not lowered by a worse
    // game: on one shared level the first medal would hide the later star and resolved grades.
    int levelNumber = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moves);
        auto level = Worlds.CurrentWorld()->GetLevel(levelNumber++);
        level->Solution = Solution("L0R0L0R0");
        Play(level, LevelTypeEnum::Campaign, c.moves);
        // A campaign game publishes nothing, hence false even on a win. With 9 moves the win is
        // past the limit and stays Unresolved.
        EXPECT_FALSE(GameManager::HandleGameEnd(true));
        EXPECT_EQ(GameManager::GameResult.FinalLevelState, c.grade);
        EXPECT_EQ(UserDataManager::GetCampaignLevelState(*level), c.grade);
        EXPECT_TRUE(GameManager::GameEnded);
    }
}

TEST_F(GameManagerTest, FirstMedalStoresStateBestScoreAndPointsThenAWorseReplayChangesNothing) {
    auto level = Worlds.CurrentWorld()->GetLevel(3);
    level->Solution = Solution("L0R0L0R0");
    const int gamesBefore = UserDataManager::NbOfGamesPlayed;
    // Brings the points and locks up to date before the game. The 5 initial points pay for levels
    // 1 and 2 and leave 1, short of the 2 that level 3 costs, so it starts locked. HandleGameEnd
    // has to redo both updates itself, since the test does not call them again.
    UserDataManager::UpdateWorldCampaignPoints();
    UserDataManager::UpdateCampaignLevelsLocking(*Worlds.CurrentWorld());
    ASSERT_TRUE(level->IsLocked);

    Play(level, LevelTypeEnum::Campaign, 4);
    EXPECT_FALSE(GameManager::HasAlreadyPlayedLevel);
    GameManager::HandleGameEnd(true);
    EXPECT_EQ(GameManager::GameResult.FinalLevelState, LevelStateEnum::Badged);
    EXPECT_TRUE(GameManager::GameResult.HasChangedLevelState);
    EXPECT_TRUE(GameManager::GameResult.HasMadeABetterScore);
    EXPECT_EQ(UserDataManager::GetCampaignLevelNbMoves(*level), 4);
    EXPECT_EQ(UserDataManager::NbOfGamesPlayed, gamesBefore + 1);
    // The world's 5 initial points and the medal's 2 unlock levels 1 to 3 at 2 points each.
    EXPECT_EQ(UserDataManager::CampaignPoints, 1);
    EXPECT_FALSE(level->IsLocked);
    EXPECT_TRUE(Worlds.CurrentWorld()->GetLevel(4)->IsLocked);

    Play(level, LevelTypeEnum::Campaign, 7);
    EXPECT_TRUE(GameManager::HasAlreadyPlayedLevel);
    GameManager::HandleGameEnd(true);
    EXPECT_EQ(GameManager::GameResult.FinalLevelState, LevelStateEnum::Resolved);
    // The flag compares this game's grade with the stored one in both directions. Resolved differs
    // from Badged, so it is true although the stored medal and its 4 moves stay.
    EXPECT_TRUE(GameManager::GameResult.HasChangedLevelState);
    EXPECT_FALSE(GameManager::GameResult.HasMadeABetterScore);
    EXPECT_EQ(UserDataManager::GetCampaignLevelState(*level), LevelStateEnum::Badged);
    EXPECT_EQ(UserDataManager::GetCampaignLevelNbMoves(*level), 4);
}

// The reward of a first medal is owed from the game's end, in the same write as the medal, until
// the player picks one: a restart before the choice still owes it.
TEST_F(GameManagerTest, AFirstMedalOwesItsRewardAcrossARestartUntilOneIsChosen) {
    auto level = Worlds.CurrentWorld()->GetLevel(3);
    level->Solution = Solution("L0R0L0R0");
    Play(level, LevelTypeEnum::Campaign, 4);
    GameManager::HandleGameEnd(true);
    Start();
    EXPECT_EQ(UserDataManager::CampaignLevelsRewardOwed, std::vector<std::string>{"1-3"});
    EXPECT_TRUE(UserDataManager::IsRewardOwed(*level));

    // Choosing the reward must both pay the hint and clear the debt, and both must survive the
    // next Start.
    UserDataManager::ManageReward(GameReward(RewardTypeEnum::Hint, 1), *level);
    Start();
    EXPECT_TRUE(UserDataManager::CampaignLevelsRewardOwed.empty());
    EXPECT_EQ(UserDataManager::HintPoints, Config::INITIAL_HINT_POINTS + 1);

    // A medal again, or a lesser grade, owes nothing.
    Play(level, LevelTypeEnum::Campaign, 4);
    GameManager::HandleGameEnd(true);
    // Level 4 keeps the solution it came with, so 6 moves earn less than a medal only while that
    // solution is shorter than 6 moves.
    Play(Worlds.CurrentWorld()->GetLevel(4), LevelTypeEnum::Campaign, 6);
    GameManager::HandleGameEnd(true);
    EXPECT_TRUE(UserDataManager::CampaignLevelsRewardOwed.empty());
}

// On a 3-move solution both 6 and 5 moves grade as Resolved, so the second game can improve
// nothing but the count.
TEST_F(GameManagerTest, ABetterScoreAtTheSameGradeIsStoredWithoutAStateChange) {
    auto level = Worlds.CurrentWorld()->GetLevel(1);
    level->Solution = Solution("L0R0L0");
    Play(level, LevelTypeEnum::Campaign, 6);
    GameManager::HandleGameEnd(true);
    Play(level, LevelTypeEnum::Campaign, 5);
    GameManager::HandleGameEnd(true);
    EXPECT_FALSE(GameManager::GameResult.HasChangedLevelState);
    EXPECT_TRUE(GameManager::GameResult.HasMadeABetterScore);
    EXPECT_EQ(UserDataManager::GetCampaignLevelNbMoves(*level), 5);
    EXPECT_EQ(UserDataManager::GetCampaignLevelState(*level), LevelStateEnum::Resolved);
}

TEST_F(GameManagerTest, ALostGameGradesNothingButCountsAsPlayed) {
    auto level = Worlds.CurrentWorld()->GetLevel(1);
    level->Solution = Solution("L0R0");
    const int gamesBefore = UserDataManager::NbOfGamesPlayed;
    // Two moves on a 2-move solution would earn a medal if won, so the false passed below is the
    // only thing that withholds the grade.
    Play(level, LevelTypeEnum::Campaign, 2);
    EXPECT_FALSE(GameManager::HandleGameEnd(false));
    EXPECT_EQ(GameManager::GameResult.FinalLevelState, LevelStateEnum::Unresolved);
    EXPECT_EQ(UserDataManager::GetCampaignLevelNbMoves(*level), -1);
    EXPECT_EQ(UserDataManager::NbOfGamesPlayed, gamesBefore + 1);
    EXPECT_TRUE(GameManager::GameEnded);
}

TEST_F(GameManagerTest, ChallengeResults) {
    struct Case {
        const char* name;
        int storedBest;  // -1: never won
        int moves;
        // Matching the solution's length publishes only when no SolutionUser is set; beating it
        // publishes in either case.
        bool hasSolutionUser;
        // A state change and a counted win go together: the game reaches the solution's length for
        // the first time, or beats it. A better score needs an earlier stored count, so a first
        // win never sets it.
        bool changedState, betterScore, publishes, countsAWin;
        // The lower of the stored count and this game's, kept even when the win is above the
        // solution, as with 7.
        int bestAfter;
    };
    // A 5-move solution in every case.
    const Case cases[] = {
        {"first win beating the solution", -1, 4, true, true, false, true, true, 4},
        {"first win on the creator's solution", -1, 5, false, true, false, true, true, 5},
        {"first win on an improved solution", -1, 5, true, true, false, false, true, 5},
        {"first win above the solution", -1, 7, true, false, false, false, false, 7},
        {"replay with the stored count", 5, 5, true, false, false, false, false, 5},
        {"replay improving the stored count", 7, 6, true, false, true, false, false, 6},
        {"replay beating the solution", 5, 3, true, true, true, true, true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto level = MakeLevelOfSolutionLength<ChallengeLevel>(5, 42);
        if (c.hasSolutionUser) {
            level->SolutionUser = User("7");
        }
        // The cases build their levels with the same arguments, so a count left by one could pass
        // for an earlier win in the next.
        UserDataManager::ChallengeLevelNbMoves = {};
        if (c.storedBest > 0) {
            UserDataManager::SetChallengeLevelNbMoves(*level, c.storedBest);
        }
        const int winsBefore = UserDataManager::NbChallengesWon;
        Play(level, LevelTypeEnum::Challenge, c.moves);
        EXPECT_EQ(GameManager::HandleGameEnd(true), c.publishes);
        EXPECT_EQ(GameManager::GameResult.HasChangedLevelState, c.changedState);
        EXPECT_EQ(GameManager::GameResult.HasMadeABetterScore, c.betterScore);
        EXPECT_EQ(Host->PublishedLevels.size(), c.publishes ? 1u : 0u);
        EXPECT_EQ(UserDataManager::NbChallengesWon, winsBefore + (c.countsAWin ? 1 : 0));
        EXPECT_EQ(UserDataManager::GetChallengeLevelNbMoves(*level), c.bestAfter);
        // Campaign grades do not apply to challenges, so even a win leaves this at Unresolved.
        EXPECT_EQ(GameManager::GameResult.FinalLevelState, LevelStateEnum::Unresolved);
    }
}

TEST_F(GameManagerTest, ALevelOfTheWrongClassStoresNothing) {
    Play(MakeLevelOfSolutionLength<CampaignLevel>(3), LevelTypeEnum::Challenge, 3);
    EXPECT_THROW(
        {
            try {
                GameManager::HandleGameEnd(true);
            } catch (const std::exception& e) {
                EXPECT_STREQ(e.what(), "cast level to user level failed");
                // Rethrown so that EXPECT_THROW still sees the exception after its message has
                // been checked.
                throw;
            }
        },
        std::exception);
    Play(MakeLevelOfSolutionLength<ChallengeLevel>(3), LevelTypeEnum::Campaign, 3);
    try {
        GameManager::HandleGameEnd(true);
        ADD_FAILURE() << "no exception";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "cast level to campaign level failed");
    }
    // The exception has to leave HandleGameEnd before the game is marked as ended.
    EXPECT_FALSE(GameManager::GameEnded);
}

TEST_F(GameManagerTest, RatingIsRefusedToTheCreatorAndAboveTheRatingThreshold) {
    UserDataManager::Player = User("12");
    auto level = MakeLevelOfSolutionLength<ChallengeLevel>(2, 8);  // rating allowed up to 3 moves
    level->Creator = User("99");
    Play(level, LevelTypeEnum::Challenge, 3);
    EXPECT_TRUE(GameManager::IsPlayerAllowedToRate());
    // The fourth move passes the limit of 3. The answer follows the current move count, without
    // the game having to end.
    GameManager::AddMove(Move(DirectionEnum::Left, 0), false);
    EXPECT_FALSE(GameManager::IsPlayerAllowedToRate());

    level->Creator = User("12");
    // One move is well within the limit, so only being the creator can refuse the rating here.
    Play(level, LevelTypeEnum::Challenge, 1);
    EXPECT_TRUE(UserDataManager::IsPlayerTheCreator(level.get()));
    EXPECT_FALSE(GameManager::IsPlayerAllowedToRate());
    EXPECT_FALSE(UserDataManager::IsPlayerTheCreator(nullptr));
    EXPECT_FALSE(UserDataManager::IsPlayerTheCreator(Worlds.CurrentWorld()->GetLevel(1).get()));
}

TEST_F(GameManagerTest, AnAcceptedSolutionCompletesPerfectionnistOnlyOnAnotherPlayersLevel) {
    SignIn();
    UserDataManager::Player = User("12");
    auto level = MakeLevelOfSolutionLength<ChallengeLevel>(4, 8);
    // The player's own level comes first: once the achievement is reported, its absence could no
    // longer be checked.
    level->Creator = User("12");
    Play(level, LevelTypeEnum::Challenge, 3);
    GameManager::AcceptPlayerSolution(*level);
    EXPECT_TRUE(GameManager::GameResult.HadABetterSolution);
    EXPECT_FALSE(IsReported(AchievementEnum::Perfectionnist));

    // The same 3-move game is accepted again, and only the creator differs, so the achievement
    // must depend on it.
    level->Creator = User("99");
    GameManager::AcceptPlayerSolution(*level);
    EXPECT_TRUE(IsReported(AchievementEnum::Perfectionnist));
}

TEST_F(GameManagerTest, AShorterEditorTestBecomesTheLevelsSolution) {
    auto level = MakeLevelOfSolutionLength<ChallengeLevel>(4);
    Play(level, LevelTypeEnum::Challenge, 3);
    GameManager::HandleEditorGameTestEnd(true);
    EXPECT_TRUE(GameManager::GameResult.HasMadeABetterScore);
    EXPECT_EQ(level->Solution.Serialize(), "R0R0R0");
    EXPECT_TRUE(GameManager::GameEnded);

    // The solution is now 3 moves long, and equalling it is not an improvement: the test has to be
    // strictly shorter.
    Play(level, LevelTypeEnum::Challenge, 3);
    GameManager::HandleEditorGameTestEnd(true);
    EXPECT_FALSE(GameManager::GameResult.HasMadeABetterScore);
}

TEST_F(GameManagerTest, TutorialLevelsAreRecognised) {
    auto level = Worlds.CurrentWorld()->GetLevel(1);
    level->IsTutorial = true;
    level->TutorialID = 2;
    AssetsManager::BuildTutorialsCollection();
    Play(level, LevelTypeEnum::Campaign, 0);
    // The steps are read after this reset, so the manager must still hold them once the assets are
    // gone.
    AssetsManager::Reset();
    EXPECT_TRUE(GameManager::IsATutorialLevel);
    EXPECT_EQ(GameManager::TutorialID, 2);
    ASSERT_TRUE(GameManager::TutorialSteps.has_value());
    EXPECT_FALSE(GameManager::TutorialSteps->empty());
    // An ordinary level has to clear the tutorial state that the previous game left in the static
    // fields.
    Play(Worlds.CurrentWorld()->GetLevel(2), LevelTypeEnum::Campaign, 0);
    EXPECT_FALSE(GameManager::IsATutorialLevel);
    EXPECT_FALSE(GameManager::TutorialSteps.has_value());
}

}  // namespace
