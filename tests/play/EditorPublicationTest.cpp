#include "editor/LevelPublication.h"

#include <gtest/gtest.h>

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
    Shuffle({Move(DirectionEnum::Up, 0), Move(DirectionEnum::Up, 0),
             Move(DirectionEnum::Right, 2)});
    EXPECT_EQ(tested.Solution.Serialize(), "L2D0D0");
    EXPECT_TRUE(BoardRules::CheckSolution(tested, tested.Solution).Solves);
    EXPECT_TRUE(LevelPublication::PrepareForPost(tested, posted).empty());
    EXPECT_EQ(posted.Solution.Serialize(), "L2D0D0");
    EXPECT_EQ(posted.GoalMatrix.Serialize(), tested.GoalMatrix.Serialize());
}

TEST_F(LevelPublicationTest, TestEndKeepsOnlyAShorterSolve) {
    Shuffle({Move(DirectionEnum::Up, 0), Move(DirectionEnum::Up, 0),
             Move(DirectionEnum::Right, 2)});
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

}  // namespace
