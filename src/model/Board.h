#pragma once

#include <string>

#include "model/ItemMatrix.h"

// The live alien layout of a game in progress.
class Board {
public:
    Board(int nbRows, int nbCols) : NbRows(nbRows), NbCols(nbCols), Matrix(nbRows, nbCols) {}

    int NbRows;
    int NbCols;
    ItemMatrix<Passenger> Matrix;

    std::string ToString() const { return Matrix.ToString(); }
};
