#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/Move.h"
#include "solver/SolverState.h"

// The rules of one level in the solver's compact form. Moves are one-byte codes: a slide is
// direction * 16 + row or column index, the teleport is TELEPORT_CODE. The rules are the game's:
// a slide needs an alien in its line, the teleport needs exactly two teleport cells and an alien on
// one of them, and a position with an alien on a black hole is lost (never a successor).
class SolverBoard {
public:
    static constexpr std::uint8_t TELEPORT_CODE = 0x40;
    static constexpr int MAX_NB_CELLS = 128;

    // From the level's size and matrix texts. Throws std::invalid_argument for a board larger than
    // the game's, a text that does not cover the board, an unknown character, more aliens than
    // SolverState::MAX_NB_ALIENS, or a start position with no alien.
    SolverBoard(int nbRows, int nbCols, std::string_view goalText, std::string_view startText);

    int NbRows() const { return _nbRows; }
    int NbCols() const { return _nbCols; }
    int NbAliens() const { return _nbAliens; }
    const SolverState& Start() const { return _start; }
    // The one winning position, or none when the aliens of some colour cannot fill its ships.
    const std::optional<SolverState>& Goal() const { return _goal; }
    // Why there is no goal position; empty when there is one.
    const std::string& NoGoalReason() const { return _noGoalReason; }

    // The start matrix text of a position, one character per cell.
    std::string ToText(const SolverState& state) const;

    bool IsLost(const SolverState& state) const;
    SolverState Apply(const SolverState& state, std::uint8_t moveCode) const;

    // Calls visit(moveCode, successor) for every legal move of the state that does not lose.
    template <typename Visitor>
    void ForEachSuccessor(const SolverState& state, Visitor&& visit) const;

    static std::uint8_t Opposite(std::uint8_t moveCode);
    static Move ToMove(std::uint8_t moveCode);

private:
    struct MoveRule {
        std::uint8_t Code;
        // Bit mask of the cells of the moved line.
        std::uint64_t LineLo;
        std::uint64_t LineHi;
        // The cell each cell goes to.
        std::array<std::uint8_t, MAX_NB_CELLS> Target;
    };

    static bool Has(std::uint64_t lo, std::uint64_t hi, int cell) {
        return cell < 64 ? (lo >> cell) & 1 : (hi >> (cell - 64)) & 1;
    }
    void ReadGoalCells(std::string_view goalText);
    void ReadAliens(std::string_view startText);
    void BuildGoal(std::string_view goalText);
    void BuildMoveRules();
    void Canonicalise(SolverState& state) const;
    int RuleIndex(std::uint8_t moveCode) const;

    int _nbRows;
    int _nbCols;
    int _nbAliens = 0;
    // Colour groups of alien slots: slots [_groupBegin[g], _groupBegin[g + 1]).
    std::vector<int> _groupBegin;
    std::vector<char> _groupColour;
    std::uint64_t _blackholeLo = 0;
    std::uint64_t _blackholeHi = 0;
    std::uint64_t _teleportLo = 0;
    std::uint64_t _teleportHi = 0;
    std::vector<MoveRule> _rules;
    SolverState _start;
    std::optional<SolverState> _goal;
    std::string _noGoalReason;
};

template <typename Visitor>
void SolverBoard::ForEachSuccessor(const SolverState& state, Visitor&& visit) const {
    std::uint64_t occupiedLo = 0;
    std::uint64_t occupiedHi = 0;
    for (int i = 0; i < _nbAliens; ++i) {
        int cell = state.Cells[i];
        (cell < 64 ? occupiedLo : occupiedHi) |= std::uint64_t{1} << (cell & 63);
    }
    for (const MoveRule& rule : _rules) {
        if ((occupiedLo & rule.LineLo) == 0 && (occupiedHi & rule.LineHi) == 0) {
            continue;
        }
        SolverState next = state;
        for (int i = 0; i < _nbAliens; ++i) {
            next.Cells[i] = rule.Target[next.Cells[i]];
        }
        Canonicalise(next);
        if (!IsLost(next)) {
            visit(rule.Code, next);
        }
    }
}
