/*
 * Checks the board, alien and goal views on a 540 by 960 stage without a real clock: Run steps the
 * stage by hand, so a test sees an animation midway or finished by the seconds it asks for. A view
 * and its item matrix change separately, so tests give both the same move and then compare them.
 * Themes and worlds are static state that the fixture builds and clears around each test.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "content/AssetsManager.h"
#include "engine/Resources.h"
#include "engine/Stage.h"
#include "model/DebugHelper.h"
#include "ui/UIRoundButton.h"
#include "views/BoardView.h"
#include "views/PassengerMatrixView.h"
#include "views/VehicleMatrixView.h"

namespace {

// Views on a stage in world 1's look, without pictures loaded (sprites then draw nothing).
class BoardViewsTest : public ::testing::Test {
protected:
    // QUOXLE_SOURCE_DIR must be set: getenv returns null for a missing variable, and a std::string
    // can't be built from null.
    BoardViewsTest() : Stage(540, 960) {
        DebugHelper::SetEchoToStderr(false);
        engine::Resources::SetRoot(std::string(std::getenv("QUOXLE_SOURCE_DIR")) + "/assets");
        AssetsManager::BuildThemesCollection();
        AssetsManager::BuildWorldsCollection();
        AssetsManager::CurrentWorld = AssetsManager::GetWorld(1);
    }
    ~BoardViewsTest() override {
        AssetsManager::Reset();
        engine::Resources::Reset();
        DebugHelper::SetEchoToStderr(true);
    }

    // Plays the time in frames of 1/60 s, update handlers before tweens; 0.2 s is about 12 frames.
    void Run(float seconds) {
        for (float t = 0; t < seconds; t += 1.0f / 60) {
            Stage.RunUpdateHandlers(1.0f / 60);
            Stage.RunTweens(1.0f / 60);
        }
    }

    std::shared_ptr<PassengerMatrixView> ShowAliens(ItemMatrix<Passenger>& aliens) {
        Board = std::make_shared<BoardView>(aliens.NbRows, aliens.NbCols, false);
        Board->SetY(140);
        Stage.AddChild(Board);
        auto view = std::make_shared<PassengerMatrixView>(Board, aliens);
        Stage.AddChild(view);
        Run(1);
        return view;
    }

    // Every control stands where the model has its alien, at that cell's centre.
    static void ExpectViewFollowsModel(const PassengerMatrixView& view,
                                       const ItemMatrix<Passenger>& aliens,
                                       const BoardGeometry& geometry) {
        // The count comes first because the loop alone would pass if a control were missing. A
        // failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_EQ(static_cast<int>(view.PassengerControls().size()), aliens.NbItems());
        for (const auto& control : view.PassengerControls()) {
            EXPECT_EQ(control->Passenger, aliens.GetItem(control->Row, control->Col));
            const engine::Vec2 centre = geometry.CellCentre(control->Row, control->Col);
            EXPECT_NEAR(control->GetX(), centre.x, 1e-3);
            EXPECT_NEAR(control->GetY(), centre.y, 1e-3);
            EXPECT_FLOAT_EQ(control->GetScale(), 1);
        }
    }

    engine::Stage Stage;
    std::shared_ptr<BoardView> Board;
};

TEST_F(BoardViewsTest, ASlideWrapsTheLeavingAlienAroundWithACopy) {
    ItemMatrix<Passenger> aliens(3, 3, "0.1......");
    auto view = ShowAliens(aliens);
    const auto leaving = view->PassengerControls()[1];  // the alien of the last column

    // Row 0 goes from "0.1" to "10.": the alien in column 2 leaves on the right and comes back in
    // column 0.
    view->Move(DirectionEnum::Right, 0);
    aliens.MakeMove(DirectionEnum::Right, 0);
    EXPECT_TRUE(view->IsMoving());
    // Two aliens plus the copy; after the slide the original is detached and the copy stands for
    // its alien.
    EXPECT_EQ(view->PassengerControls().size(), 3u);
    Run(0.2f);
    EXPECT_LT(leaving->GetScale(), 1);
    Run(0.2f);
    EXPECT_FALSE(view->IsMoving());
    EXPECT_EQ(leaving->GetParent(), nullptr);
    ExpectViewFollowsModel(*view, aliens, Board->Geometry());

    for (DirectionEnum direction : {DirectionEnum::Left, DirectionEnum::Up, DirectionEnum::Down}) {
        view->Move(direction, 0);
        aliens.MakeMove(direction, 0);
        Run(0.4f);
        ExpectViewFollowsModel(*view, aliens, Board->Geometry());
    }
}

TEST_F(BoardViewsTest, TeleportSwapsTheTwoCellsAndAFallShrinksTheAlien) {
    ItemMatrix<Passenger> aliens(3, 3, "0.......1");
    auto view = ShowAliens(aliens);
    view->Teleport(0, 0, 2, 2);
    aliens.Teleport(0, 0, 2, 2);
    Run(0.5f);
    // An alien at rest has three children, so a higher count midway means the trail exists; by 1.1
    // s it must be gone.
    EXPECT_GT(view->PassengerControls()[0]->GetChildren().size(), 3u);  // with its particle trail
    Run(0.6f);
    ExpectViewFollowsModel(*view, aliens, Board->Geometry());
    EXPECT_EQ(view->PassengerControls()[0]->GetChildren().size(), 3u);

    // The space at index 8 is cell (2, 2). The alien teleported there keeps index 0 in the control
    // list; the other, now at (0, 0), is over a dot and keeps its size.
    const ItemMatrix<Vehicle> goal(3, 3, "........ ");
    view->MakePassengerFallIntoBlackholes(goal);
    Run(1.1f);
    const auto& fallen = view->PassengerControls()[0];  // now on the black hole at (2, 2)
    EXPECT_EQ(fallen->Row, 2);
    EXPECT_NEAR(fallen->GetScale(), 0.1f, 1e-4);
    EXPECT_NEAR(fallen->GetRotation(), 350, 1e-3);
    EXPECT_FLOAT_EQ(view->PassengerControls()[1]->GetScale(), 1);
}

TEST_F(BoardViewsTest, GoalLayersDrawTheirOwnCellsAndTheSquaresFindTouches) {
    const ItemMatrix<Vehicle> goal(3, 3, "0t.. ...1");
    Board = std::make_shared<BoardView>(3, 3, false);
    Board->SetY(140);
    // The flag picks the layer: true draws the 't' at (0, 1) and the space at (1, 1), false the
    // '0' and the '1'.
    auto accessories = std::make_shared<VehicleMatrixView>(Board, goal, true);
    auto ships = std::make_shared<VehicleMatrixView>(Board, goal, false);
    EXPECT_EQ(accessories->GetChildren().size(), 2u);
    EXPECT_EQ(ships->VehicleControls().size(), 2u);

    EXPECT_EQ(Board->BoardSquareViews.size(), 9u);
    // Cells of 210 centred on x = 0 and y = 140 - 105.
    const auto square = Board->SquareAt({200, 140 - 105 + 300});
    // The last column spans x from 105 to 315 and the last row y from 140 to 350, so (200, 335) is
    // in cell (2, 2) and x = 320 is outside.
    ASSERT_NE(square, nullptr);
    EXPECT_EQ(square->Row, 2);
    EXPECT_EQ(square->Col, 2);
    EXPECT_EQ(Board->SquareAt({320, 0}), nullptr);
}

TEST_F(BoardViewsTest, TheResizableBoardStaysWithinItsLimits) {
    BoardView board(3, 7, true);
    int changes = 0;
    engine::Subscription subscription =
        board.DimensionsChangedEvent.Subscribe([&changes] { ++changes; });
    // At seven columns and three rows, AddCol and RemoveRow change nothing and raise no event;
    // only the two calls after them count.
    board.AddCol();
    EXPECT_EQ(board.NbCols, 7);
    EXPECT_EQ(changes, 0);
    board.RemoveRow();
    EXPECT_EQ(board.NbRows, 3);
    board.AddRow();
    board.RemoveCol();
    EXPECT_EQ(board.NbRows, 4);
    EXPECT_EQ(board.NbCols, 6);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(board.BoardSquareViews.size(), 24u);
    EXPECT_FLOAT_EQ(board.ColSize, 90);
    // Beside the board: a column to add on the right and one to remove on the left, a row to add
    // above and one to remove below.
    std::vector<engine::Vec2> buttons;
    for (const auto& child : board.GetChildren()) {
        if (std::dynamic_pointer_cast<UIRoundButton>(child)) {
            buttons.push_back(child->GetPosition());
        }
    }
    // Exactly four after two resizes, so no earlier button remains. Each sits one 90-unit cell
    // outside the grid: x = 135 follows the sixth column, x = -495 precedes the first.
    ASSERT_EQ(buttons.size(), 4u);
    EXPECT_EQ(buttons[0], (engine::Vec2{-405 + 90 * 6, -585}));
    EXPECT_EQ(buttons[1], (engine::Vec2{-495, -585}));
    EXPECT_EQ(buttons[2], (engine::Vec2{-405, -585 + 90 * 4}));
    EXPECT_EQ(buttons[3], (engine::Vec2{-405, -675}));
}

}  // namespace
