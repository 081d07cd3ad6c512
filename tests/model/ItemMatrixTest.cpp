/*
 * Pins down the grid the game is played on: slides that wrap within one row or column, teleports,
 * the text form, and the items and traits in the cells. A matrix is built from text, changed by a
 * slide, by MakeMove or by Teleport, and mostly compared through Serialize. Bad indices and short
 * texts throw ModelError, whereas an unknown move type is logged and skipped.
 */
#include "model/ItemMatrix.h"

#include <gtest/gtest.h>

#include "model/Board.h"
#include "support/LogCapture.h"

namespace {

// Cells from column 0, rows from the bottom row: "1.2" ".3." "..." is the worked example's start.
const char* const kStart = "1.2.3....";

struct SlideCase {
    const char* name;
    // A pointer to the member function lets one loop run the four slides.
    void (ItemMatrix<Passenger>::*slide)(int);
    int index;
    const char* expected;
};

TEST(ItemMatrix, WorkedExampleSlides) {
    // In row 0, "1.2" slid right becomes "21.": the 2 leaves column 2 and comes back in column 0.
    // Slid left it becomes ".21". Column 1 holds just the 3, in the middle row, so it moves to the
    // top or the bottom row.
    const SlideCase cases[] = {
        {"MoveRight(0)", &ItemMatrix<Passenger>::MoveRight, 0, "21..3...."},
        {"MoveLeft(0)", &ItemMatrix<Passenger>::MoveLeft, 0, ".21.3...."},
        {"MoveUp(1)", &ItemMatrix<Passenger>::MoveUp, 1, "1.2....3."},
        {"MoveDown(1)", &ItemMatrix<Passenger>::MoveDown, 1, "132......"},
    };
    for (const SlideCase& c : cases) {
        ItemMatrix<Passenger> matrix(3, 3, kStart);
        (matrix.*c.slide)(c.index);
        EXPECT_EQ(matrix.Serialize(), c.expected) << c.name;
    }
}

TEST(ItemMatrix, SlidesMoveTheItemObjectsThemselves) {
    ItemMatrix<Passenger> matrix(3, 3, kStart);
    // Slides move the item objects and not just their traits, so a pointer taken earlier follows
    // its item to the new cell. That holds for the item of an empty cell too.
    const auto one = matrix.GetItem(0, 0);
    const auto gap = matrix.GetItem(0, 1);
    matrix.MoveRight(0);
    EXPECT_EQ(matrix.GetItem(0, 1), one);
    EXPECT_EQ(matrix.GetItem(0, 2), gap);
}

TEST(ItemMatrix, FullTurnAndOppositeGiveBackTheStart) {
    // The first 15 of the 17 characters fill the matrix; "ab" is left over.
    const char* text = "12.3 t4.0567.89ab";  // 3 x 5 with leftovers ignored
    ItemMatrix<Vehicle> matrix(3, 5, text);
    const std::string start = matrix.Serialize();
    for (const DirectionEnum direction :
         {DirectionEnum::Left, DirectionEnum::Right, DirectionEnum::Up, DirectionEnum::Down}) {
        const bool horizontal =
            direction == DirectionEnum::Left || direction == DirectionEnum::Right;
        // A row is as long as the number of columns, so a full turn takes 5 slides sideways and 3
        // up or down.
        const int lineLength = horizontal ? matrix.NbCols : matrix.NbRows;
        for (int i = 0; i < lineLength; ++i) {
            matrix.MakeMove(direction, 1);
        }
        EXPECT_EQ(matrix.Serialize(), start) << static_cast<int>(direction);
        const Move move(direction, 1);
        matrix.MakeMove(move);
        // Without this check a move that did nothing would also pass the comparison after its
        // opposite.
        EXPECT_NE(matrix.Serialize(), start);
        matrix.MakeMove(*move.Opposite());
        EXPECT_EQ(matrix.Serialize(), start);
    }
}

TEST(ItemMatrix, TextFormRoundTripsAndNewMatrixIsEmpty) {
    EXPECT_EQ(ItemMatrix<Vehicle>(2, 3).Serialize(), "......");
    for (const char* text : {"..........", "1 t.0", "t..t ", "  9  "}) {
        const std::string s(text);
        // One row as wide as the text, so texts of different lengths fit, and spaces must survive
        // as cells.
        ItemMatrix<Vehicle> matrix(1, static_cast<int>(s.size()), s);
        EXPECT_EQ(matrix.Serialize(), s);
        EXPECT_EQ(matrix.Duplicate().Serialize(), s);
    }
    ItemMatrix<Passenger> matrix(1, 3, ".1.");
    EXPECT_EQ(matrix.GetItem(0, 0)->GetTrait(), nullptr) << "'.' reads as an absent trait";
}

TEST(ItemMatrix, ShortTextIsRejectedAndLeavesTheMatrixAlone) {
    ItemMatrix<Passenger> matrix(2, 2, "1234");
    // Three characters cannot fill four cells. The constructor refuses a short text in the same
    // way.
    EXPECT_THROW(matrix.Deserialize("123", 2, 2), ModelError);
    EXPECT_EQ(matrix.Serialize(), "1234");
    EXPECT_THROW(ItemMatrix<Passenger>(3, 3, "12"), ModelError);
}

TEST(ItemMatrix, IndicesOutsideTheMatrixAreRefused) {
    // Unequal sides keep the two limits apart: 3 is one past the last row but a valid column, and
    // 4 is one past the last column.
    ItemMatrix<Passenger> matrix(3, 4);
    EXPECT_THROW(matrix.MoveLeft(3), ModelError);
    EXPECT_THROW(matrix.MoveUp(-1), ModelError);
    EXPECT_THROW(matrix.MakeMove(Move(DirectionEnum::Down, 4)), ModelError);
    EXPECT_THROW(matrix.GetItem(0, 4), ModelError);
}

TEST(ItemMatrix, TeleportAndTeleportMove) {
    ItemMatrix<Passenger> matrix(2, 2, "1...");
    // The matrix does not know where the teleports are, so this move changes nothing here;
    // BoardRules::ApplyMove, which is also given the goal, carries it out.
    matrix.MakeMove(Move(MoveTypeEnum::Teleport));
    EXPECT_EQ(matrix.Serialize(), "1...");
    matrix.Teleport(0, 0, 1, 1);
    EXPECT_EQ(matrix.Serialize(), "...1");
    // Source and target are the same cell, and the item must not be lost.
    matrix.Teleport(1, 1, 1, 1);
    EXPECT_EQ(matrix.Serialize(), "...1");
}

TEST(ItemMatrix, UnknownMoveTypeWarnsAndChangesNothing) {
    LogCapture log;
    ItemMatrix<Passenger> matrix(2, 2, "12..");
    // Row 0 slid left would read "21..", so carrying out the move in spite of its type would show.
    Move odd(DirectionEnum::Left, 0);
    odd.Type = static_cast<MoveTypeEnum>(7);
    matrix.MakeMove(odd);
    EXPECT_EQ(matrix.Serialize(), "12..");
    EXPECT_TRUE(log.Has(LogLevelEnum::Warning, "unknown move type"));
}

TEST(ItemMatrix, NbItemsCountsOnlyCellsWithData) {
    ItemMatrix<Passenger> matrix(2, 2, "1.2.");
    // A trait holding '.' counts as empty, just like an absent one, so the total stays at 2 and
    // not 3.
    matrix.GetItem(0, 1)->SetTrait(std::make_shared<const Trait>('.'));
    EXPECT_EQ(matrix.NbItems(), 2);
    matrix.ClearItem(0, 0);
    EXPECT_EQ(matrix.NbItems(), 1);
}

TEST(Items, VehicleKindsAndTraitIndex) {
    // Index is the digit's value, or -1 for characters that are not digits. A black hole, the
    // space, is neither vehicle nor teleport.
    const struct {
        char data;
        bool isVehicle;
        bool isTeleport;
        int index;
    } cases[] = {{'.', false, false, -1},
                 {'t', false, true, -1},
                 {' ', false, false, -1},
                 {'0', true, false, 0},
                 {'9', true, false, 9}};
    for (const auto& c : cases) {
        const Vehicle vehicle(std::make_shared<const Trait>(c.data));
        EXPECT_EQ(vehicle.IsVehicle(), c.isVehicle) << c.data;
        EXPECT_EQ(vehicle.IsATeleport(), c.isTeleport) << c.data;
        EXPECT_EQ(Trait(c.data).Index(), c.index) << c.data;
    }
    // A null trait is allowed and behaves like '.'.
    const Vehicle absent(nullptr);
    EXPECT_FALSE(absent.HasData());
    EXPECT_EQ(absent.Serialize(), ".");
    EXPECT_EQ(Trait().Data(), '.');
}

TEST(Items, DuplicatedPassengerSharesItsTrait) {
    const Passenger alien(std::make_shared<const Trait>('3'));
    const auto copy = alien.Duplicate();
    // Compares pointers: the copy is a new passenger, but its trait is the same constant object.
    EXPECT_EQ(copy->GetTrait(), alien.GetTrait());
}

TEST(Board, StartsEmptyWithItsSize) {
    const Board board(4, 3);
    EXPECT_EQ(board.Matrix.NbRows, 4);
    EXPECT_EQ(board.Matrix.NbCols, 3);
    EXPECT_EQ(board.ToString(), "............");
}

}  // namespace
