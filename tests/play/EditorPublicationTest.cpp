#include "editor/LevelPublication.h"

#include <gtest/gtest.h>

#include "content/LocalisationHelper.h"
#include "editor/EditorRules.h"
#include "model/BoardRules.h"
#include "play/GameManager.h"
#include "userdata/UserDataFixture.h"

namespace {

using quoxle_test::UserDataTest;

// The editor's test game as the game rules see it.
class TestHost : public GameHost {
public:
    explicit TestHost(Level& level) : _level(level) {}
    Level& GetLevel() override { return _level; }
    LevelTypeEnum GetLevelType() const override { return LevelTypeEnum::Challenge; }
    World* GetCurrentWorld() override { return nullptr; }
    bool PublishSolution(ChallengeLevel&) override { return false; }

private:
    Level& _level;
};

class LevelPublicationTest : public UserDataTest {
protected:
    LevelPublicationTest() {
        Start();
        UserDataManager::Player = User("7");
    }

    // A 3 x 3 world-3 level shuffled from its solved position by the given moves, recorded as the
    // editor records them.
    void Shuffle(const std::vector<Move>& moves) {
        tested.GoalMatrix = ItemMatrix<Vehicle>(3, 3, "0 1t..t..");
        ItemMatrix<Passenger> board = EditorRules::SolvedPassengerMatrix(tested.GoalMatrix);
        GameManager::InitGame(host);
        for (const Move& move : moves) {
            ASSERT_EQ(EditorRules::CheckShuffleMove(board, tested.GoalMatrix, move,
                                                    GameManager::NbMoves()),
                      EditorRules::ShuffleVerdict::Allowed);
            BoardRules::ApplyMove(board, tested.GoalMatrix, move);
            GameManager::AddMove(move, true);
        }
        tested.StartMatrix = board;
        tested.Solution = Solution(GameManager::Moves);
        posted.WorldID = 3;
    }

    ChallengeLevel tested{User("7")};
    ChallengeLevel posted{User("7")};
    TestHost host{tested};
};

TEST_F(LevelPublicationTest, ShuffleIsRecordedAsTheWayBack) {
    // Up column 0 twice, then right on row 2: three moves, though one fewer would do.
    Shuffle(
        {Move(DirectionEnum::Up, 0), Move(DirectionEnum::Up, 0), Move(DirectionEnum::Right, 2)});
    EXPECT_EQ(tested.Solution.Serialize(), "L2D0D0");
    EXPECT_TRUE(BoardRules::CheckSolution(tested, tested.Solution).Solves);
    EXPECT_TRUE(LevelPublication::PrepareForPost(tested, posted).empty());
    EXPECT_EQ(posted.Solution.Serialize(), "L2D0D0");
    EXPECT_EQ(posted.GoalMatrix.Serialize(), tested.GoalMatrix.Serialize());
}

TEST_F(LevelPublicationTest, TestEndKeepsOnlyAShorterSolve) {
    Shuffle(
        {Move(DirectionEnum::Up, 0), Move(DirectionEnum::Up, 0), Move(DirectionEnum::Right, 2)});
    // A longer solve leaves the solution as it was.
    GameManager::InitGame(host);
    for (const char* text : {"L2", "D0", "U0", "D0", "D0"}) {
        GameManager::AddMove(Move(text[0], text[1] - '0'), false);
    }
    GameManager::HandleEditorGameTestEnd(true);
    EXPECT_EQ(tested.Solution.Serialize(), "L2D0D0");
    EXPECT_FALSE(GameManager::GameResult.HasMadeABetterScore);

    // Column 0 up once more on the 3-row board comes round the same way: a 2-move solve wins.
    GameManager::InitGame(host);
    GameManager::AddMove(Move(DirectionEnum::Left, 2), false);
    GameManager::AddMove(Move(DirectionEnum::Up, 0), false);
    GameManager::HandleEditorGameTestEnd(true);
    EXPECT_TRUE(GameManager::GameResult.HasMadeABetterScore);
    EXPECT_EQ(tested.Solution.Serialize(), "L2U0");
    EXPECT_TRUE(BoardRules::CheckSolution(tested, tested.Solution).Solves);
    EXPECT_TRUE(LevelPublication::PrepareForPost(tested, posted).empty());
    EXPECT_EQ(posted.Solution.Serialize(), "L2U0");
}

TEST_F(LevelPublicationTest, APostedLevelMeetsTheRulesOfItsWorld) {
    Shuffle({Move(DirectionEnum::Up, 0), Move(DirectionEnum::Right, 1)});
    // Teleports and black holes are world 3's; posted as a world-1 level, it is refused.
    posted.WorldID = 1;
    EXPECT_FALSE(LevelPublication::PrepareForPost(tested, posted).empty());
    posted.WorldID = 3;
    EXPECT_TRUE(LevelPublication::PrepareForPost(tested, posted).empty());
    // A solution that no longer solves is caught before sending.
    tested.Solution = Solution("L1");
    EXPECT_FALSE(LevelPublication::PrepareForPost(tested, posted).empty());
}

TEST_F(LevelPublicationTest, OnlyAConfirmedPostSpendsABuildTicket) {
    UserDataManager::LandingPermitPoints = 2;
    const int created = UserDataManager::NbLevelsCreated;
    for (const char* refused : {"", "0", "-3", "12a", "error", " 12"}) {
        EXPECT_FALSE(LevelPublication::AcceptPostAnswer(refused).has_value()) << refused;
    }
    EXPECT_EQ(UserDataManager::LandingPermitPoints, 2);
    EXPECT_EQ(UserDataManager::NbLevelsCreated, created);

    EXPECT_EQ(LevelPublication::AcceptPostAnswer("1234"), 1234);
    EXPECT_EQ(UserDataManager::LandingPermitPoints, 1);
    EXPECT_EQ(UserDataManager::NbLevelsCreated, created + 1);

    // A count already at 0 stays there.
    UserDataManager::LandingPermitPoints = 0;
    EXPECT_EQ(LevelPublication::AcceptPostAnswer("1235"), 1235);
    EXPECT_EQ(UserDataManager::LandingPermitPoints, 0);
}

// A build ticket pays for publishing: with none, the creator builds and tests but is told why
// the level cannot go; a level that a test won in one move is too easy to publish.
TEST_F(LevelPublicationTest, PublishingNeedsATicketAndTwoMoves) {
    Shuffle({Move(DirectionEnum::Up, 0), Move(DirectionEnum::Right, 1)});
    const std::vector<std::string> problems = LevelPublication::PrepareForPost(tested, posted);
    ASSERT_TRUE(problems.empty());
    UserDataManager::LandingPermitPoints = 0;
    EXPECT_EQ(LevelPublication::RefusalText(posted, problems),
              LocalisationHelper::Get("publish_needs_ticket"));
    UserDataManager::LandingPermitPoints = 1;
    EXPECT_EQ(LevelPublication::RefusalText(posted, problems), "");
    // Another level's post whose outcome is unknown holds its ticket back; a retry of the same
    // level does not.
    ChallengeLevel other = posted;
    other.GoalMatrix = ItemMatrix<Vehicle>(3, 3, "1 0t..t..");
    LevelPublication::RememberPendingPost(other);
    LevelPublication::PostFailed(false);
    EXPECT_EQ(LevelPublication::RefusalText(posted, problems),
              LocalisationHelper::Get("publish_needs_ticket"));
    EXPECT_EQ(LevelPublication::RefusalText(other, {}), "");
    LevelPublication::ForgetPendingPost(LevelPublication::PendingPostsToSettle().at(0).Identity);

    // Column 1 right once more on the 3-column board is left once: won in one move.
    GameManager::InitGame(host);
    GameManager::AddMove(Move(DirectionEnum::Left, 1), false);
    GameManager::HandleEditorGameTestEnd(true);
    ASSERT_EQ(tested.Solution.Serialize(), "L1");
    const std::vector<std::string> tooEasy = LevelPublication::PrepareForPost(tested, posted);
    EXPECT_FALSE(tooEasy.empty());
    EXPECT_EQ(LevelPublication::RefusalText(posted, tooEasy),
              EditorRules::WarningText(EditorRules::EditorWarning::TooFewMoves));
    EXPECT_EQ(UserDataManager::LandingPermitPoints, 1);
}

// A post remembered when it was sent outlives the game and any failure whose outcome is
// unknown; a page of the creator's list tells whether it went online, and only then is the
// ticket spent, once for each level number.
TEST_F(LevelPublicationTest, APendingPostIsSettledByTheCreatorsList) {
    Shuffle({Move(DirectionEnum::Up, 0), Move(DirectionEnum::Right, 1)});
    ASSERT_TRUE(LevelPublication::PrepareForPost(tested, posted).empty());
    UserDataManager::LandingPermitPoints = 3;
    UserDataManager::SavePlayerProgression();
    LevelPublication::RememberPendingPost(posted);
    // In flight: nothing to settle yet, and a page that shows it settles nothing.
    EXPECT_TRUE(LevelPublication::PendingPostsToSettle().empty());
    const int created = UserDataManager::NbLevelsCreated;

    // The next run of the game.
    Start();
    ASSERT_EQ(LevelPublication::PendingPostsToSettle().size(), 1u);
    const LevelPublication::PendingPost pending = LevelPublication::PendingPostsToSettle()[0];
    EXPECT_EQ(pending.World, 3);
    nlohmann::json online = nlohmann::json::parse(posted.Serialize());
    online["N"] = 41;
    // Bettered since it was posted: the board tells it apart, not the solution.
    online["S"] = "L1";
    nlohmann::json other = online;
    other["N"] = 40;
    other["SM"] = tested.GoalMatrix.Serialize();
    using State = LevelPublication::PendingPostState;
    for (const char* unreadable : {"", "Service down", "{\"N\":41}"}) {
        EXPECT_EQ(LevelPublication::SettlePendingPost(pending.Identity, unreadable).State,
                  State::Unknown)
            << unreadable;
    }
    EXPECT_EQ(
        LevelPublication::SettlePendingPost(pending.Identity, nlohmann::json::array({other}).dump())
            .State,
        State::NotOnThisPage);
    EXPECT_EQ(LevelPublication::SettlePendingPost(pending.Identity, "[]").State, State::NotStored);
    EXPECT_TRUE(LevelPublication::HasPendingPost());
    EXPECT_EQ(UserDataManager::LandingPermitPoints, 3);

    const LevelPublication::SettledPost settled = LevelPublication::SettlePendingPost(
        pending.Identity, nlohmann::json::array({other, online}).dump());
    EXPECT_EQ(settled.State, State::Online);
    EXPECT_EQ(settled.Number, 41);
    EXPECT_EQ(UserDataManager::LandingPermitPoints, 2);
    EXPECT_EQ(UserDataManager::NbLevelsCreated, created + 1);
    EXPECT_FALSE(LevelPublication::HasPendingPost());
    // Settled once: the same page again, or the service's answer to a retry with the same
    // number, spends nothing more, in this run or the next.
    EXPECT_EQ(LevelPublication::SettlePendingPost(pending.Identity,
                                                  nlohmann::json::array({online}).dump())
                  .State,
              State::Unknown);
    Start();
    LevelPublication::RememberPendingPost(posted);
    EXPECT_EQ(LevelPublication::AcceptPostAnswer("41"), 41);
    EXPECT_EQ(UserDataManager::LandingPermitPoints, 2);
    EXPECT_EQ(UserDataManager::NbLevelsCreated, created + 1);
    EXPECT_FALSE(LevelPublication::HasPendingPost());

    // A post that failed with its outcome unknown is kept, one the service refused is not.
    LevelPublication::RememberPendingPost(posted);
    LevelPublication::PostFailed(false);
    ASSERT_EQ(LevelPublication::PendingPostsToSettle().size(), 1u);
    LevelPublication::RememberPendingPost(posted);
    LevelPublication::PostFailed(true);
    EXPECT_FALSE(LevelPublication::HasPendingPost());

    // A post that never reached the service costs nothing, and its level is kept to be posted
    // again.
    LevelPublication::RememberPendingPost(posted);
    Start();
    EXPECT_EQ(LevelPublication::SettlePendingPost(pending.Identity, "[]").State, State::NotStored);
    EXPECT_EQ(UserDataManager::LandingPermitPoints, 2);
    const std::optional<ChallengeLevel> kept = LevelPublication::PendingPostLevel(pending.Identity);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->Serialize(), posted.Serialize());
    LevelPublication::ForgetPendingPost(pending.Identity);
    EXPECT_FALSE(LevelPublication::HasPendingPost());
}

// The record an earlier version kept, one level object, still reads.
TEST_F(LevelPublicationTest, AnEarlierVersionsRecordIsSettledToo) {
    Shuffle({Move(DirectionEnum::Up, 0), Move(DirectionEnum::Right, 1)});
    ASSERT_TRUE(LevelPublication::PrepareForPost(tested, posted).empty());
    UserDataManager::SetPendingLevelPosts(posted.Serialize());
    Start();
    const std::vector<LevelPublication::PendingPost> pending =
        LevelPublication::PendingPostsToSettle();
    ASSERT_EQ(pending.size(), 1u);
    nlohmann::json online = nlohmann::json::parse(posted.Serialize());
    online["N"] = 7;
    EXPECT_EQ(LevelPublication::SettlePendingPost(pending[0].Identity,
                                                  nlohmann::json::array({online}).dump())
                  .Number,
              7);
    EXPECT_FALSE(LevelPublication::HasPendingPost());
}

}  // namespace
