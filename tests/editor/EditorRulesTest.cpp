#include "editor/EditorRules.h"

#include <gtest/gtest.h>

#include "content/AssetsManager.h"
#include "content/LocalisationHelper.h"
#include "model/BoardRules.h"

namespace {

using EditorRules::EditorWarning;
using EditorRules::PaintResult;
using EditorRules::ShuffleVerdict;

class EditorRulesTest : public ::testing::Test {
protected:
    EditorRulesTest() { AssetsManager::BuildAssetsCollection(); }
    ~EditorRulesTest() override { AssetsManager::Reset(); }

    static EditorTool Tool(char c) { return EditorTool(c); }
};

// A 6 x 4 goal filled row by row with ships of colour 0, nbShips of them.
ItemMatrix<Vehicle> ShipsGoal(int nbShips) {
    std::string text(24, '.');
    for (int i = 0; i < nbShips; ++i) {
        text[static_cast<size_t>(i)] = '0';
    }
    return ItemMatrix<Vehicle>(6, 4, text);
}

TEST_F(EditorRulesTest, SixteenShipsAreTheMost) {
    ItemMatrix<Vehicle> goal = ShipsGoal(16);
    // Cells 16 and 17: (4, 0) and (4, 1); cell 18 (4, 2) becomes a black hole, 19 a teleport.
    ASSERT_EQ(EditorRules::Paint(goal, 4, 2, Tool(' ')), PaintResult::Painted);
    ASSERT_EQ(EditorRules::Paint(goal, 4, 3, Tool('t')), PaintResult::Painted);
    const std::string before = goal.Serialize();

    EXPECT_EQ(EditorRules::Paint(goal, 4, 0, Tool('1')), PaintResult::TooManyVehicles);
    EXPECT_EQ(EditorRules::Paint(goal, 4, 2, Tool('1')), PaintResult::TooManyVehicles);
    EXPECT_EQ(EditorRules::Paint(goal, 4, 3, Tool('1')), PaintResult::TooManyVehicles);
    EXPECT_EQ(goal.Serialize(), before);

    // Recolouring one of the 16, and a black hole over a ship, are always allowed.
    EXPECT_EQ(EditorRules::Paint(goal, 0, 0, Tool('3')), PaintResult::Painted);
    EXPECT_EQ(goal.GetItem(0, 0)->Data(), '3');
    EXPECT_EQ(EditorRules::GetNumberOfVehicles(goal), 16);

    // Erasing one frees a place elsewhere.
    EXPECT_EQ(EditorRules::Paint(goal, 0, 1, Tool('.')), PaintResult::Erased);
    EXPECT_FALSE(goal.GetItem(0, 1)->HasData());
    EXPECT_EQ(EditorRules::Paint(goal, 4, 0, Tool('2')), PaintResult::Painted);
    EXPECT_EQ(EditorRules::GetNumberOfVehicles(goal), 16);
    EXPECT_EQ(EditorRules::ValidateVehicleMatrix(goal), EditorWarning::WrongNbTeleports);
    ASSERT_EQ(EditorRules::Paint(goal, 5, 0, Tool('t')), PaintResult::Painted);
    EXPECT_EQ(EditorRules::ValidateVehicleMatrix(goal), EditorWarning::None);
}

TEST_F(EditorRulesTest, PaintedCellsShareTheToolsTrait) {
    ItemMatrix<Vehicle> goal(3, 3);
    const EditorTool tool = Tool('4');
    EditorRules::Paint(goal, 0, 0, tool);
    EditorRules::Paint(goal, 2, 2, tool);
    EXPECT_EQ(goal.GetItem(0, 0)->GetTrait(), tool.Trait);
    EXPECT_EQ(goal.GetItem(2, 2)->GetTrait(), tool.Trait);
    // The two cells are distinct items: erasing one leaves the other.
    EditorRules::Paint(goal, 0, 0, Tool('.'));
    EXPECT_EQ(goal.GetItem(2, 2)->Data(), '4');
}

TEST_F(EditorRulesTest, LayoutValidationTable) {
    struct Case {
        const char* goal;  // 3 x 3
        EditorWarning expected;
    } const cases[] = {
        {"0........", EditorWarning::TooFewVehicles},
        {"0.t.t....", EditorWarning::TooFewVehicles},  // ships are counted first
        {"01.......", EditorWarning::None},
        {"01t......", EditorWarning::WrongNbTeleports},
        {"01tt.....", EditorWarning::None},
        {"01ttt....", EditorWarning::WrongNbTeleports},
        {"01tt     ", EditorWarning::None},  // black holes are not limited
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EditorRules::ValidateVehicleMatrix(ItemMatrix<Vehicle>(3, 3, c.goal)),
                  c.expected)
            << c.goal;
    }
    // More than 16 ships can only come from elsewhere than painting; it is still caught.
    EXPECT_EQ(EditorRules::ValidateVehicleMatrix(ShipsGoal(17)), EditorWarning::TooManyVehicles);
}

TEST_F(EditorRulesTest, WarningTextsAreBuiltFromTheirKeys) {
    LocalisationHelper::LoadLanguage(
        "no_less_than;No less than\nno_more_than;No more than\nvehicles;ships\nmoves;moves\n");
    EXPECT_EQ(EditorRules::WarningText(EditorWarning::TooFewVehicles), "No less than 2 ships");
    EXPECT_EQ(EditorRules::WarningText(EditorWarning::TooManyVehicles), "No more than 16 ships");
    EXPECT_EQ(EditorRules::WarningText(EditorWarning::TooManyMoves), "No more than 20 moves");
    EXPECT_EQ(EditorRules::WarningText(EditorWarning::None), "");
    LocalisationHelper::Reset();
}

// The level of the page's first edge case: a black hole in column 0 of a 3 x 3 board.
struct Shuffle {
    ItemMatrix<Vehicle> goal{3, 3, ". 0...1.."};
    ItemMatrix<Passenger> board = EditorRules::SolvedPassengerMatrix(goal);
    int nbMoves = 0;
    // As the editor records it: each move's opposite at the front.
    std::vector<Move> wayBack;

    ShuffleVerdict Play(const Move& move) {
        const ShuffleVerdict verdict = EditorRules::CheckShuffleMove(board, goal, move, nbMoves);
        if (verdict == ShuffleVerdict::Allowed) {
            BoardRules::ApplyMove(board, goal, move);
            ++nbMoves;
            wayBack.insert(wayBack.begin(), *move.Opposite());
        }
        return verdict;
    }

    EditorWarning Validate() const {
        return EditorRules::ValidatePassengerMatrix(board, goal, wayBack);
    }

    std::string FirstSolution() const {
        return Solution(EditorRules::FirstSolution(board, goal, wayBack)).Serialize();
    }
};

TEST_F(EditorRulesTest, SolvedPositionPutsEachShipsAlienOnIt) {
    Shuffle s;
    EXPECT_EQ(s.board.Serialize(), "..0...1..");
    EXPECT_EQ(s.board.GetItem(0, 2)->GetTrait(), s.goal.GetItem(0, 2)->GetTrait());
    EXPECT_EQ(s.Validate(), EditorWarning::TooFewMoves);
}

TEST_F(EditorRulesTest, ShuffleRefusesABlackHoleAndTheTwentyFirstMove) {
    Shuffle s;
    // Row 0 right carries the '0' alien of column 2 round to column 0: fine. Row 0 left would put
    // it on the black hole of column 1.
    EXPECT_EQ(s.Play(Move(DirectionEnum::Left, 0)), ShuffleVerdict::FallsIntoBlackhole);
    EXPECT_EQ(s.board.Serialize(), "..0...1..");
    EXPECT_EQ(s.nbMoves, 0);

    // Column 0 holds the '1' alien and no black hole: up and down forever, 20 times.
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(s.Play(Move(i % 2 == 0 ? DirectionEnum::Up : DirectionEnum::Down, 0)),
                  ShuffleVerdict::Allowed)
            << i;
    }
    EXPECT_EQ(s.Play(Move(DirectionEnum::Up, 0)), ShuffleVerdict::TooManyMoves);
    EXPECT_EQ(s.nbMoves, 20);
    // Twenty moves that undo each other pairwise come back to the start.
    EXPECT_EQ(s.Validate(), EditorWarning::PassengersAlreadyInTheirVehicles);
}

TEST_F(EditorRulesTest, ShuffleValidationTable) {
    Shuffle s;
    ASSERT_EQ(s.Play(Move(DirectionEnum::Up, 0)), ShuffleVerdict::Allowed);
    EXPECT_EQ(s.Validate(), EditorWarning::TooFewMoves);
    ASSERT_EQ(s.Play(Move(DirectionEnum::Up, 2)), ShuffleVerdict::Allowed);
    EXPECT_EQ(s.Validate(), EditorWarning::None);
    EXPECT_EQ(s.FirstSolution(), "D2D0");
    s.wayBack.resize(21, Move(DirectionEnum::Up, 1));
    EXPECT_EQ(s.Validate(), EditorWarning::TooManyMoves);
}

// Left then right on a row, the warning, then shuffling on: the way back reaches the solved
// position before its last move, and the level's solution stops there.
TEST_F(EditorRulesTest, FirstSolutionStopsAtTheFirstSolvedPosition) {
    Shuffle s;
    ASSERT_EQ(s.Play(Move(DirectionEnum::Right, 2)), ShuffleVerdict::Allowed);
    ASSERT_EQ(s.Play(Move(DirectionEnum::Left, 2)), ShuffleVerdict::Allowed);
    EXPECT_EQ(s.Validate(), EditorWarning::PassengersAlreadyInTheirVehicles);
    ASSERT_EQ(s.Play(Move(DirectionEnum::Up, 0)), ShuffleVerdict::Allowed);
    // Three recorded moves, but the way back is won after one: too short a level.
    EXPECT_EQ(s.FirstSolution(), "D0");
    EXPECT_EQ(s.Validate(), EditorWarning::TooFewMoves);
    ASSERT_EQ(s.Play(Move(DirectionEnum::Up, 2)), ShuffleVerdict::Allowed);
    EXPECT_EQ(s.FirstSolution(), "D2D0");
    EXPECT_EQ(s.Validate(), EditorWarning::None);
    Level level;
    level.GoalMatrix = s.goal;
    level.StartMatrix = s.board;
    EXPECT_TRUE(BoardRules::CheckSolution(level, Solution(s.FirstSolution())).Solves);
    EXPECT_FALSE(BoardRules::CheckSolution(level, Solution(s.wayBack)).Solves);
    // A way back that never passes the solved position is kept whole.
    Shuffle straight;
    for (const Move& move : {Move(DirectionEnum::Up, 0), Move(DirectionEnum::Up, 0),
                             Move(DirectionEnum::Right, 1)}) {
        ASSERT_EQ(straight.Play(move), ShuffleVerdict::Allowed);
    }
    EXPECT_EQ(straight.FirstSolution(), "L1D0D0");
}

TEST_F(EditorRulesTest, TeleportCountsOnlyNonShipCells) {
    const ItemMatrix<Vehicle> goal(3, 3, "01t t....");
    EXPECT_EQ(EditorRules::GetNumberOfVehicles(goal), 2);
    EXPECT_EQ(EditorRules::GetNumberOfTeleports(goal), 2);
}

}  // namespace
