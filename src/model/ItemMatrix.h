#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/DebugHelper.h"
#include "model/Item.h"
#include "model/ModelError.h"
#include "model/Move.h"

// A rectangular board of items stored row-major: cell (row, col) is Matrix[row * NbCols + col].
// Row 0 is the bottom row, column 0 the leftmost. Every cell holds an item; items are moved (not
// copied) by the slides and may be shared with other matrices.
template <typename T>
class ItemMatrix {
public:
    using ItemPtr = std::shared_ptr<T>;

    ItemMatrix() = default;
    ItemMatrix(int nbRows, int nbCols) : NbRows(nbRows), NbCols(nbCols) {
        Matrix.reserve(CellCount());
        for (int i = 0; i < nbRows * nbCols; ++i) {
            Matrix.push_back(std::make_shared<T>());
        }
    }
    // The size is checked against the text before any cell is made.
    ItemMatrix(int nbRows, int nbCols, std::string_view text) { Deserialize(text, nbRows, nbCols); }

    int NbRows = 0;
    int NbCols = 0;
    std::vector<ItemPtr> Matrix;

    const ItemPtr& GetItem(int row, int col) const { return Matrix[CellIndex(row, col)]; }
    void SetItem(int row, int col, ItemPtr item) { Matrix[CellIndex(row, col)] = std::move(item); }
    void ClearItem(int row, int col) { SetItem(row, col, std::make_shared<T>()); }

    int NbItems() const {
        int count = 0;
        for (const ItemPtr& item : Matrix) {
            count += item->HasData() ? 1 : 0;
        }
        return count;
    }

    // Reads one character per cell in storage order; characters past rows x columns are ignored.
    // A shorter text is rejected with a ModelError and leaves the matrix as it was.
    void Deserialize(std::string_view text, int nbRows, int nbCols) {
        if (nbRows < 0 || nbCols < 0) {
            throw ModelError("matrix size " + std::to_string(nbRows) + " x " +
                             std::to_string(nbCols) + " is negative");
        }
        const auto needed = static_cast<std::size_t>(nbRows) * static_cast<std::size_t>(nbCols);
        if (text.size() < needed) {
            throw ModelError("matrix text of " + std::to_string(text.size()) +
                             " characters is too short for " + std::to_string(nbRows) + " x " +
                             std::to_string(nbCols) + " cells");
        }
        std::vector<ItemPtr> cells;
        cells.reserve(needed);
        for (std::size_t i = 0; i < needed; ++i) {
            auto item = std::make_shared<T>();
            item->SetTrait(text[i] == Config::EMPTY_ITEM_TRAIT
                               ? nullptr
                               : std::make_shared<const Trait>(text[i]));
            cells.push_back(std::move(item));
        }
        NbRows = nbRows;
        NbCols = nbCols;
        Matrix = std::move(cells);
    }

    std::string Serialize() const {
        std::string text;
        text.reserve(Matrix.size());
        for (const ItemPtr& item : Matrix) {
            text += item->Data();
        }
        return text;
    }

    std::string ToString() const {
        std::string text;
        text.reserve(Matrix.size());
        for (const ItemPtr& item : Matrix) {
            text += item->HasData() ? item->Data() : Config::EMPTY_ITEM_TRAIT;
        }
        return text;
    }

    // Applies a slide; a teleport move is performed by the caller with Teleport().
    void MakeMove(const Move& move) {
        switch (move.Type) {
            case MoveTypeEnum::Slide:
                switch (move.Direction) {
                    case DirectionEnum::Left:
                        MoveLeft(move.RowOrColIndex);
                        return;
                    case DirectionEnum::Right:
                        MoveRight(move.RowOrColIndex);
                        return;
                    case DirectionEnum::Up:
                        MoveUp(move.RowOrColIndex);
                        return;
                    case DirectionEnum::Down:
                        MoveDown(move.RowOrColIndex);
                        return;
                }
                break;
            case MoveTypeEnum::Teleport:
                return;
        }
        DebugHelper::LogWarning("unknown move type");
    }
    void MakeMove(DirectionEnum direction, int index) { MakeMove(Move(direction, index)); }

    // Left moves items towards column 0; the item of column 0 comes back in the last column.
    void MoveLeft(int row) {
        CheckRow(row);
        RotateLine(row * NbCols, 1, NbCols, true);
    }
    // Right moves items towards the last column.
    void MoveRight(int row) {
        CheckRow(row);
        RotateLine(row * NbCols, 1, NbCols, false);
    }
    // Up moves items towards the last row (the top of the screen).
    void MoveUp(int col) {
        CheckCol(col);
        RotateLine(col, NbCols, NbRows, false);
    }
    // Down moves items towards row 0.
    void MoveDown(int col) {
        CheckCol(col);
        RotateLine(col, NbCols, NbRows, true);
    }

    // Exchanges the items of two cells.
    void Teleport(int row0, int col0, int row1, int col1) {
        std::swap(Matrix[CellIndex(row0, col0)], Matrix[CellIndex(row1, col1)]);
    }

    // A copy with new items and new traits, equal cell by cell in characters.
    ItemMatrix Duplicate() const { return ItemMatrix(NbRows, NbCols, Serialize()); }

private:
    std::size_t CellCount() const {
        return static_cast<std::size_t>(NbRows > 0 ? NbRows : 0) *
               static_cast<std::size_t>(NbCols > 0 ? NbCols : 0);
    }

    // Indices come from the board's own squares or from replayed solutions; an index outside the
    // matrix is refused rather than reading past the array.
    std::size_t CellIndex(int row, int col) const {
        CheckRow(row);
        CheckCol(col);
        return static_cast<std::size_t>(row * NbCols + col);
    }
    void CheckRow(int row) const {
        if (row < 0 || row >= NbRows) {
            throw ModelError("row " + std::to_string(row) + " is outside a matrix of " +
                             std::to_string(NbRows) + " rows");
        }
    }
    void CheckCol(int col) const {
        if (col < 0 || col >= NbCols) {
            throw ModelError("column " + std::to_string(col) + " is outside a matrix of " +
                             std::to_string(NbCols) + " columns");
        }
    }

    // Rotates the `count` cells first, first + stride, ... by one position: towards the line's
    // start when `towardsStart`, else towards its end, wrapping around.
    void RotateLine(int first, int stride, int count, bool towardsStart) {
        std::vector<ItemPtr> rotated = Matrix;
        for (int i = 0; i < count; ++i) {
            const int from = towardsStart ? (i + 1) % count : (i + count - 1) % count;
            rotated[static_cast<std::size_t>(first + i * stride)] =
                Matrix[static_cast<std::size_t>(first + from * stride)];
        }
        Matrix = std::move(rotated);
    }
};
