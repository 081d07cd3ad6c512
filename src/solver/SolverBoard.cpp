/*
 * Turns the goal and start texts into a compact board for the search: bit masks for the special
 * cells, a sorted list of alien cells, at most one winning position and a lookup table per move.
 * The construction steps depend on their order, since the goal needs the colour groups found in
 * the start text and the teleport rule needs the mask read from the goal text. After that, a move
 * is one lookup per alien followed by a sort within each colour, so equivalent positions compare
 * equal. Moves travel as single bytes, which can be reversed or unpacked into a Move.
 */
#include "solver/SolverBoard.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "model/Config.h"

namespace {

bool IsColour(char c) {
    return c >= '0' && c <= '9';
}

// Packs the direction into the high four bits and the row or column into the low four, so the
// index must stay below 16. Direction value 2 with index 3 gives 35.
std::uint8_t SlideCode(DirectionEnum direction, int index) {
    return static_cast<std::uint8_t>(static_cast<int>(direction) * 16 + index);
}

// The two words together cover cells 0 to 127; cell 70 becomes bit 6 of the high word.
void SetBit(std::uint64_t& lo, std::uint64_t& hi, int cell) {
    (cell < 64 ? lo : hi) |= std::uint64_t{1} << (cell & 63);
}

}  // namespace

SolverBoard::SolverBoard(int nbRows, int nbCols, std::string_view goalText,
                         std::string_view startText)
    : _nbRows(nbRows), _nbCols(nbCols) {
    // Checked before the product below is used as a size, so negative or huge dimensions never
    // reach it.
    if (nbRows < 1 || nbRows > Config::MAX_NB_ROWS || nbCols < 1 || nbCols > Config::MAX_NB_COLS) {
        throw std::invalid_argument("a board of " + std::to_string(nbRows) + " x " +
                                    std::to_string(nbCols) + " cells is outside the game's limits");
    }
    const std::size_t nbCells = static_cast<std::size_t>(nbRows * nbCols);
    // Only a text that is too short is refused. Characters beyond the board are cut off by the
    // substr calls and never examined.
    if (goalText.size() < nbCells || startText.size() < nbCells) {
        throw std::invalid_argument("a matrix text is shorter than the " + std::to_string(nbCells) +
                                    " cells of the board");
    }
    ReadGoalCells(goalText.substr(0, nbCells));
    ReadAliens(startText.substr(0, nbCells));
    BuildGoal(goalText.substr(0, nbCells));
    BuildMoveRules();
}

// Records black holes and teleports by cell number, counted row by row. Colour digits are accepted
// here but left for BuildGoal, which needs the alien groups first.
void SolverBoard::ReadGoalCells(std::string_view goalText) {
    for (std::size_t cell = 0; cell < goalText.size(); ++cell) {
        char c = goalText[cell];
        if (c == Config::BLACKHOLE_TRAIT) {
            SetBit(_blackholeLo, _blackholeHi, static_cast<int>(cell));
        } else if (c == Config::TELEPORT_TRAIT) {
            SetBit(_teleportLo, _teleportHi, static_cast<int>(cell));
        } else if (c != Config::EMPTY_ITEM_TRAIT && !IsColour(c)) {
            throw std::invalid_argument(std::string("unknown goal character '") + c + "'");
        }
    }
}

// Fills the start position and the group tables. Colour 1 on cells 2 and 7 with colour 3 on cell 5
// gives the slots 2, 7, 5, the group starts 0, 2, 3 and the colours 1, 3.
void SolverBoard::ReadAliens(std::string_view startText) {
    // Slots are grouped by colour in ascending colour order, each group holding its cells in
    // ascending order: the canonical order.
    std::map<char, std::vector<std::uint8_t>> cellsByColour;
    for (std::size_t cell = 0; cell < startText.size(); ++cell) {
        char c = startText[cell];
        if (IsColour(c)) {
            cellsByColour[c].push_back(static_cast<std::uint8_t>(cell));
        } else if (c != Config::EMPTY_ITEM_TRAIT) {
            throw std::invalid_argument(std::string("unknown alien character '") + c + "'");
        }
    }
    // Unused slots get one fixed value so that they cannot make two equal positions differ.
    _start.Cells.fill(SolverState::EMPTY_SLOT);
    for (const auto& [colour, cells] : cellsByColour) {
        // Tested before the group is copied, which keeps the writes inside the fixed slot array.
        if (_nbAliens + static_cast<int>(cells.size()) > SolverState::MAX_NB_ALIENS) {
            throw std::invalid_argument("more than " + std::to_string(SolverState::MAX_NB_ALIENS) +
                                        " aliens");
        }
        _groupBegin.push_back(_nbAliens);
        _groupColour.push_back(colour);
        for (std::uint8_t cell : cells) {
            _start.Cells[_nbAliens++] = cell;
        }
    }
    // The closing entry lets group g be read as the range from entry g up to entry g + 1, the last
    // group included.
    _groupBegin.push_back(_nbAliens);
    if (_nbAliens == 0) {
        throw std::invalid_argument("no alien on the board");
    }
}

// Leaves the goal unset and writes a reason when the ships and aliens of a colour differ in
// number. This makes the level unsolvable, not invalid, so nothing is thrown.
void SolverBoard::BuildGoal(std::string_view goalText) {
    // The win needs every ship filled by its colour and every alien on a ship of its colour, so
    // the only winning position puts each colour's aliens exactly on that colour's ships.
    std::map<char, std::vector<std::uint8_t>> shipsByColour;
    for (std::size_t cell = 0; cell < goalText.size(); ++cell) {
        if (IsColour(goalText[cell])) {
            shipsByColour[goalText[cell]].push_back(static_cast<std::uint8_t>(cell));
        }
    }
    SolverState goal;
    goal.Cells.fill(SolverState::EMPTY_SLOT);
    for (std::size_t g = 0; g < _groupColour.size(); ++g) {
        char colour = _groupColour[g];
        // A colour without ships gets an empty list here and fails the count test below, since
        // each group has at least one alien.
        const std::vector<std::uint8_t>& ships = shipsByColour[colour];
        int nbAliens = _groupBegin[g + 1] - _groupBegin[g];
        if (static_cast<int>(ships.size()) != nbAliens) {
            _noGoalReason = std::to_string(nbAliens) + " alien(s) of colour " + colour + " for " +
                            std::to_string(ships.size()) + " ship(s)";
            return;
        }
        // Ships were collected in ascending cell order, so the goal is already canonical and can
        // be compared with searched positions.
        std::copy(ships.begin(), ships.end(), goal.Cells.begin() + _groupBegin[g]);
        // Whatever remains after the loop is a ship colour that no alien has.
        shipsByColour.erase(colour);
    }
    for (const auto& [colour, ships] : shipsByColour) {
        if (!ships.empty()) {
            _noGoalReason = "no alien of colour " + std::string(1, colour) + " for " +
                            std::to_string(ships.size()) + " ship(s)";
            return;
        }
    }
    _goal = goal;
}

// Builds one rule per row and direction, one per column and direction, and possibly one for the
// teleport. A rule maps each cell to where its alien goes, and its line mask marks the cells it
// affects.
void SolverBoard::BuildMoveRules() {
    // Starting from the identity leaves aliens outside the moved line where they are.
    auto identity = [] {
        MoveRule rule{};
        for (int cell = 0; cell < MAX_NB_CELLS; ++cell) {
            rule.Target[cell] = static_cast<std::uint8_t>(cell);
        }
        return rule;
    };
    for (int row = 0; row < _nbRows; ++row) {
        for (DirectionEnum direction : {DirectionEnum::Left, DirectionEnum::Right}) {
            MoveRule rule = identity();
            rule.Code = SlideCode(direction, row);
            // Adding one less than the width and wrapping is a step back by one without a negative
            // remainder: with 5 columns, column 0 moving left gives (0 + 4) % 5 = 4.
            int step = direction == DirectionEnum::Right ? 1 : _nbCols - 1;
            for (int col = 0; col < _nbCols; ++col) {
                int cell = row * _nbCols + col;
                SetBit(rule.LineLo, rule.LineHi, cell);
                rule.Target[cell] =
                    static_cast<std::uint8_t>(row * _nbCols + (col + step) % _nbCols);
            }
            _rules.push_back(rule);
        }
    }
    for (int col = 0; col < _nbCols; ++col) {
        for (DirectionEnum direction : {DirectionEnum::Up, DirectionEnum::Down}) {
            MoveRule rule = identity();
            rule.Code = SlideCode(direction, col);
            // Up moves to the next higher row index and wraps from the last row to row 0; Down
            // does the reverse.
            int step = direction == DirectionEnum::Up ? 1 : _nbRows - 1;
            for (int row = 0; row < _nbRows; ++row) {
                int cell = row * _nbCols + col;
                SetBit(rule.LineLo, rule.LineHi, cell);
                rule.Target[cell] =
                    static_cast<std::uint8_t>(((row + step) % _nbRows) * _nbCols + col);
            }
            _rules.push_back(rule);
        }
    }
    // The game offers the teleport only with exactly two teleport cells.
    std::vector<int> teleports;
    for (int cell = 0; cell < _nbRows * _nbCols; ++cell) {
        if (Has(_teleportLo, _teleportHi, cell)) {
            teleports.push_back(cell);
        }
    }
    if (teleports.size() == 2) {
        MoveRule rule = identity();
        rule.Code = TELEPORT_CODE;
        rule.LineLo = _teleportLo;
        rule.LineHi = _teleportHi;
        // The two cells trade places, so applying the rule twice restores the position.
        rule.Target[teleports[0]] = static_cast<std::uint8_t>(teleports[1]);
        rule.Target[teleports[1]] = static_cast<std::uint8_t>(teleports[0]);
        _rules.push_back(rule);
    }
}

// Sorts the cells inside each colour group, so positions that differ only by swapping aliens of
// one colour become identical. On a single row of 5, cells 3 and 4 sliding right become 4 and 0,
// stored as 0 and 4.
void SolverBoard::Canonicalise(SolverState& state) const {
    for (std::size_t g = 0; g + 1 < _groupBegin.size(); ++g) {
        std::uint8_t* first = state.Cells.data() + _groupBegin[g];
        std::uint8_t* last = state.Cells.data() + _groupBegin[g + 1];
        // Groups are tiny and nearly sorted after one slide: insertion sort.
        for (std::uint8_t* i = first + 1; i < last; ++i) {
            std::uint8_t value = *i;
            std::uint8_t* j = i;
            for (; j > first && *(j - 1) > value; --j) {
                *j = *(j - 1);
            }
            *j = value;
        }
    }
}

// Writes the aliens only, in the same row-by-row layout as the start text; ships, black holes and
// teleports do not appear.
std::string SolverBoard::ToText(const SolverState& state) const {
    std::string text(static_cast<std::size_t>(_nbRows * _nbCols), Config::EMPTY_ITEM_TRAIT);
    for (std::size_t g = 0; g + 1 < _groupBegin.size(); ++g) {
        for (int i = _groupBegin[g]; i < _groupBegin[g + 1]; ++i) {
            text[state.Cells[i]] = _groupColour[g];
        }
    }
    return text;
}

bool SolverBoard::IsLost(const SolverState& state) const {
    // Boards without black holes skip the scan over the aliens.
    if ((_blackholeLo | _blackholeHi) == 0) {
        return false;
    }
    for (int i = 0; i < _nbAliens; ++i) {
        if (Has(_blackholeLo, _blackholeHi, state.Cells[i])) {
            return true;
        }
    }
    return false;
}

// Finds a rule by its code, or gives -1 when this board has none, such as a teleport without
// exactly two teleport cells.
int SolverBoard::RuleIndex(std::uint8_t moveCode) const {
    for (std::size_t i = 0; i < _rules.size(); ++i) {
        if (_rules[i].Code == moveCode) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Works on a copy and returns it in canonical order. It does not look at black holes; that is the
// job of IsLost.
SolverState SolverBoard::Apply(const SolverState& state, std::uint8_t moveCode) const {
    int index = RuleIndex(moveCode);
    if (index < 0) {
        throw std::invalid_argument("move code " + std::to_string(moveCode) +
                                    " does not exist on this board");
    }
    SolverState next = state;
    // Only the first _nbAliens slots hold cells. The others must keep their filler value and not
    // be used as an index.
    for (int i = 0; i < _nbAliens; ++i) {
        next.Cells[i] = _rules[index].Target[next.Cells[i]];
    }
    Canonicalise(next);
    return next;
}

std::uint8_t SolverBoard::Opposite(std::uint8_t moveCode) {
    if (moveCode == TELEPORT_CODE) {
        return moveCode;
    }
    // Left <-> Right and Up <-> Down flip the lowest bit of the direction.
    return static_cast<std::uint8_t>(moveCode ^ 0x10);
}

// Reverses SlideCode: 35 splits into direction 35 >> 4 = 2 and index 35 & 15 = 3. The teleport is
// handled first because its code carries no direction or index.
Move SolverBoard::ToMove(std::uint8_t moveCode) {
    if (moveCode == TELEPORT_CODE) {
        return Move(MoveTypeEnum::Teleport);
    }
    return Move(static_cast<DirectionEnum>(moveCode >> 4), moveCode & 0x0F);
}
