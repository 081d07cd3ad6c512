#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/Node.h"
#include "model/Board.h"
#include "views/BoardGeometry.h"
#include "views/BoardSquareView.h"

// The squares of the board and the geometry every board view shares. The fixed form fills the
// screen and wears a shadow frame; the resizable form is the editor's, with a constant cell size.
class BoardView : public engine::Node {
public:
    BoardView(int nbRows, int nbCols, bool allowDimensionsChange);
    BoardView(const Board& board, bool allowDimensionsChange);

    void BuildView();
    // Each successful change rebuilds the view and raises DimensionsChangedEvent; columns stay
    // within 3 to 7 and rows within 3 to 11.
    void AddCol();
    void RemoveCol();
    void AddRow();
    void RemoveRow();

    int NbRows;
    int NbCols;
    float RowSize = 0;
    float ColSize = 0;
    float StartX = 0;
    float StartY = 0;
    std::vector<std::shared_ptr<BoardSquareView>> BoardSquareViews;
    engine::Event<> DimensionsChangedEvent;

    const BoardGeometry& Geometry() const { return _geometry; }
    // The cell rectangle of a square, in the view's coordinates.
    engine::Rect SquareBounds(const BoardSquareView& square) const;
    // The first square, row 0 first and each row from column 0, whose cell holds the point given
    // in the view's parent's coordinates; null when none does.
    std::shared_ptr<BoardSquareView> SquareAt(engine::Vec2 parentPoint) const;

protected:
    virtual void RaiseDimensionsChangedEvent() { DimensionsChangedEvent.Raise(); }

private:
    void ChangeDimensions(int nbRows, int nbCols);
    // The resizable form's round buttons beside the board.
    void AddSizeButton(const std::string& icon, float x, float y, void (BoardView::*change)());

    bool _allowDimensionsChange;
    BoardGeometry _geometry;
    std::vector<engine::Subscription> _sizeButtonSubscriptions;
};
