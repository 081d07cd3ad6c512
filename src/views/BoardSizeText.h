#pragma once

#include <string>

// A board's size as every screen writes it, width first: columns, " x ", rows (a board 4 wide
// and 6 tall reads "4 x 6", in the editor and in the lists alike).
inline std::string BoardSizeText(int nbCols, int nbRows) {
    return std::to_string(nbCols) + " x " + std::to_string(nbRows);
}
