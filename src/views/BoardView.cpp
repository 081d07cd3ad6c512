/*
 * Lays out the squares from a BoardGeometry and rebuilds them whenever the dimensions change. Both
 * constructors end in BuildView, which copies the geometry's sizes into the public fields and then
 * adds either the size buttons or the shadow frame. A button press goes through one of the four
 * change methods to ChangeDimensions, which stores the new counts, rebuilds and only then raises
 * the event, so listeners see the finished board.
 */
#include "views/BoardView.h"

#include "content/AssetsManager.h"
#include "engine/NineSliceSprite.h"
#include "ui/UIRoundButton.h"

namespace {

constexpr float SQUARE_GROW_DURATION = 0.1f;
constexpr float FIRST_SQUARE_DELAY = 0.1f;
constexpr float NEXT_SQUARE_DELAY = 0.01f;
constexpr float FRAME_BORDER = 26;

// Falls back to world 1 while no world is current, which lets a board be built before one is
// chosen.
int CurrentWorldID() {
    return AssetsManager::CurrentWorld ? AssetsManager::CurrentWorld->ID : 1;
}

}  // namespace

BoardView::BoardView(int nbRows, int nbCols, bool allowDimensionsChange)
    : NbRows(nbRows), NbCols(nbCols), _allowDimensionsChange(allowDimensionsChange) {
    BuildView();
}

BoardView::BoardView(const Board& board, bool allowDimensionsChange)
    : BoardView(board.NbRows, board.NbCols, allowDimensionsChange) {}

void BoardView::BuildView() {
    // Children, square list and button subscriptions are dropped together, so that a second call
    // does not leave squares or handlers of the previous build behind.
    RemoveAllChildren();
    BoardSquareViews.clear();
    _sizeButtonSubscriptions.clear();
    _geometry = _allowDimensionsChange ? BoardGeometry::Resizable(NbRows, NbCols)
                                       : BoardGeometry::Fixed(NbRows, NbCols, CurrentWorldID());
    RowSize = _geometry.RowSize;
    ColSize = _geometry.ColSize;
    StartX = _geometry.StartX;
    StartY = _geometry.StartY;

    float delay = FIRST_SQUARE_DELAY;
    for (int row = 0; row < NbRows; ++row) {
        for (int col = 0; col < NbCols; ++col) {
            auto square = std::make_shared<BoardSquareView>(row, col, NbCols, ColSize, RowSize);
            square->SetPosition(_geometry.CellCentre(row, col));
            if (!_allowDimensionsChange) {
                square->SetScale(0);
                // Squares start one after another in row order: on a 3 by 3 board the first grows
                // at 0.1 s and the ninth at 0.18 s, done at 0.28 s.
                square->RunTween(
                    engine::Tween::To(engine::TweenProperty::Scale, 1, SQUARE_GROW_DURATION)
                        .Delay(delay));
                delay += NEXT_SQUARE_DELAY;
            }
            BoardSquareViews.push_back(square);
            AddChild(square);
        }
    }
    if (_allowDimensionsChange) {
        AddSizeButton("icon_plus", StartX + ColSize * static_cast<float>(NbCols), StartY,
                      &BoardView::AddCol);
        AddSizeButton("icon_minus", StartX - ColSize, StartY, &BoardView::RemoveCol);
        AddSizeButton("icon_plus", StartX, StartY + RowSize * static_cast<float>(NbRows),
                      &BoardView::AddRow);
        AddSizeButton("icon_minus", StartX, StartY - RowSize, &BoardView::RemoveRow);
    } else {
        auto frame = std::make_shared<engine::NineSliceSprite>(
            "nine_patch_ombre",
            engine::Insets{FRAME_BORDER, FRAME_BORDER, FRAME_BORDER, FRAME_BORDER},
            _geometry.FrameSize.x, _geometry.FrameSize.y);
        frame->SetPosition(_geometry.FrameCentre);
        frame->SetAlpha(0);
        frame->RunTween(engine::Tween::To(engine::TweenProperty::Alpha, 1, 0.2f).Delay(0.2f));
        AddChild(frame, -1);
    }
}

void BoardView::AddSizeButton(const std::string& icon, float x, float y,
                              void (BoardView::*change)()) {
    auto button = std::make_shared<UIRoundButton>(icon, "Poc");
    button->SetScale(0.7f);
    button->SetPosition(x, y);
    AddChild(button);
    // A change rebuilds the view, which removes this button while its signal runs: the change
    // is made once the signal is over.
    _sizeButtonSubscriptions.push_back(button->Button->ReleaseEvent.Subscribe(
        [this, change](engine::Button&) { Wait(0, [this, change] { (this->*change)(); }); }));
}

// Uses the cell size rather than the sprite's scale, so the bounds are already full while the
// square is still growing in.
engine::Rect BoardView::SquareBounds(const BoardSquareView& square) const {
    const engine::Vec2 centre = square.GetPosition();
    return {centre.x - ColSize / 2, centre.y - RowSize / 2, ColSize, RowSize};
}

std::shared_ptr<BoardSquareView> BoardView::SquareAt(engine::Vec2 parentPoint) const {
    // Only the view's position is taken off, so the result holds as long as the view is neither
    // scaled nor rotated.
    const engine::Vec2 local = parentPoint - GetPosition();
    for (const auto& square : BoardSquareViews) {
        if (SquareBounds(*square).Contains(local)) {
            return square;
        }
    }
    return nullptr;
}

void BoardView::ChangeDimensions(int nbRows, int nbCols) {
    NbRows = nbRows;
    NbCols = nbCols;
    BuildView();
    RaiseDimensionsChangedEvent();
}

void BoardView::AddCol() {
    // The limit is tested before adding: 6 columns may still become 7, while 7 are left alone
    // without a rebuild or an event.
    if (NbCols <= 6) {
        ChangeDimensions(NbRows, NbCols + 1);
    }
}

void BoardView::RemoveCol() {
    if (NbCols > 3) {
        ChangeDimensions(NbRows, NbCols - 1);
    }
}

void BoardView::AddRow() {
    // Likewise 10 rows may become 11, the largest count.
    if (NbRows <= 10) {
        ChangeDimensions(NbRows + 1, NbCols);
    }
}

void BoardView::RemoveRow() {
    if (NbRows > 3) {
        ChangeDimensions(NbRows - 1, NbCols);
    }
}
