/*
 * Judges a level from its raw matrix texts, at two strengths. FindProblems gathers a list of
 * sentences and works in stages: board size, text lengths, single cells and totals, then the built
 * board and its solution. Each stage returns early when it finds something, because the next one
 * relies on what it has established. FindPlayProblem is the lighter check that Level::Deserialize
 * runs before it stores anything; it stops at the first problem and returns it as text.
 */
#include "model/LevelChecks.h"

#include <algorithm>
#include <array>

#include "model/BoardRules.h"
#include "model/CampaignLevel.h"
#include "model/Config.h"

namespace LevelChecks {
namespace {

// Accepting only '0' to '4' also keeps the digit subtraction in FindProblems inside its ten-slot
// counters.
bool IsColor(char c) {
    return c >= MIN_COLOR && c <= MAX_COLOR;
}

// Cells are stored row by row and both numbers count from 0: with 5 columns, index 7 is row 1,
// column 2. The column count must not be zero, since it divides.
std::string CellName(std::size_t index, int nbCols) {
    const auto cols = static_cast<std::size_t>(nbCols);
    return "row " + std::to_string(index / cols) + ", column " + std::to_string(index % cols);
}

// Quotes a character for a message. A space would be invisible between quotes, so it gets a label,
// and control bytes or bytes from 0x7F up are described instead of copied into the text.
std::string Printable(char c) {
    if (c == ' ') {
        return "' ' (black hole)";
    }
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) {
        return "a non-printable character";
    }
    return std::string("'") + c + "'";
}

}  // namespace

// A null solution skips the solution check, so a level can be examined before one exists. The
// order of the sentences follows the order of the checks.
std::vector<std::string> FindProblems(int nbRows, int nbCols, std::string_view goalText,
                                      std::string_view startText, const Solution* solution,
                                      LevelTools tools) {
    std::vector<std::string> problems;
    if (nbRows < Config::MIN_NB_ROWS || nbRows > Config::MAX_NB_ROWS ||
        nbCols < Config::MIN_NB_COLS || nbCols > Config::MAX_NB_COLS) {
        problems.push_back("the board is " + std::to_string(nbRows) + " x " +
                           std::to_string(nbCols) + "; it must have " +
                           std::to_string(Config::MIN_NB_ROWS) + " to " +
                           std::to_string(Config::MAX_NB_ROWS) + " rows and " +
                           std::to_string(Config::MIN_NB_COLS) + " to " +
                           std::to_string(Config::MAX_NB_COLS) + " columns");
        return problems;
    }
    const auto cells = static_cast<std::size_t>(nbRows * nbCols);
    if (goalText.size() != cells) {
        problems.push_back("the goal matrix has " + std::to_string(goalText.size()) +
                           " characters, a " + std::to_string(nbRows) + " x " +
                           std::to_string(nbCols) + " board needs " + std::to_string(cells));
    }
    if (startText.size() != cells) {
        problems.push_back("the start matrix has " + std::to_string(startText.size()) +
                           " characters, a " + std::to_string(nbRows) + " x " +
                           std::to_string(nbCols) + " board needs " + std::to_string(cells));
    }
    // Both length problems are reported together, but the scan below indexes both texts up to the
    // cell count, so neither may be short from here on.
    if (!problems.empty()) {
        return problems;
    }

    // Indexed by colour digit. Slots above the highest colour stay at 0 in both arrays and so
    // compare as equal later.
    std::array<int, 10> ships{};
    std::array<int, 10> aliens{};
    int nbShips = 0;
    int nbTeleports = 0;
    for (std::size_t i = 0; i < cells; ++i) {
        const char goal = goalText[i];
        const char alien = startText[i];
        if (IsColor(goal)) {
            ++ships[static_cast<std::size_t>(goal - '0')];
            ++nbShips;
        } else if (goal == Config::TELEPORT_TRAIT && tools.Teleports) {
            // Counted only when the world has the teleport tool; otherwise the same character
            // falls through to the next branch and is reported as a cell the editor cannot paint.
            ++nbTeleports;
        } else if (goal != Config::EMPTY_ITEM_TRAIT &&
                   !(goal == Config::BLACKHOLE_TRAIT && tools.BlackHoles)) {
            problems.push_back("the goal cell at " + CellName(i, nbCols) + " holds " +
                               Printable(goal) + ", which this world's editor cannot paint");
        }
        if (IsColor(alien)) {
            ++aliens[static_cast<std::size_t>(alien - '0')];
            // Tested whatever the tools allow, so an alien on a black hole in a world without
            // black holes gives two problems: one for the cell and one for the alien.
            if (goal == Config::BLACKHOLE_TRAIT) {
                problems.push_back("an alien starts on the black hole at " + CellName(i, nbCols));
            }
        } else if (alien != Config::EMPTY_ITEM_TRAIT) {
            problems.push_back("the start cell at " + CellName(i, nbCols) + " holds " +
                               Printable(alien) + ", which is not an alien");
        }
    }
    if (nbShips < Config::MIN_NB_VEHICLES || nbShips > Config::MAX_NB_VEHICLES) {
        problems.push_back("the level has " + std::to_string(nbShips) + " ships; it must have " +
                           std::to_string(Config::MIN_NB_VEHICLES) + " to " +
                           std::to_string(Config::MAX_NB_VEHICLES));
    }
    // Teleports work as a pair, so a single cell or a third one is refused.
    if (nbTeleports != 0 && nbTeleports != 2) {
        problems.push_back("the level has " + std::to_string(nbTeleports) +
                           " teleport cells; it must have none or two");
    }
    // Compared colour by colour, as equal totals are not enough: two aliens of colour 1 facing one
    // ship of colour 1 and one of colour 2 give two problems.
    for (std::size_t color = 0; color < ships.size(); ++color) {
        if (ships[color] != aliens[color]) {
            problems.push_back("colour " + std::to_string(color) + " has " +
                               std::to_string(aliens[color]) + " aliens for " +
                               std::to_string(ships[color]) + " ships");
        }
    }
    // The matrices below are built only from texts whose every character and count has passed.
    if (!problems.empty()) {
        return problems;
    }

    // A scratch level for the board rules; only its two matrices and, separately, the given
    // solution matter here.
    CampaignLevel level;
    level.GoalMatrix = ItemMatrix<Vehicle>(nbRows, nbCols, goalText);
    level.StartMatrix = ItemMatrix<Passenger>(nbRows, nbCols, startText);
    if (BoardRules::CheckForCouplesMatches(level.StartMatrix, level.GoalMatrix)) {
        problems.emplace_back("the aliens already stand in their ships");
        return problems;
    }
    // The length is tested first, so a solution above the limit is reported without being played.
    // One of exactly MAX_NB_MOVES moves goes on to be played.
    if (solution != nullptr) {
        if (solution->NbMoves() > Config::MAX_NB_MOVES) {
            problems.push_back("the solution has " + std::to_string(solution->NbMoves()) +
                               " moves; at most " + std::to_string(Config::MAX_NB_MOVES) +
                               " are allowed");
        } else if (const auto check = BoardRules::CheckSolution(level, *solution); !check.Solves) {
            problems.push_back("the solution does not solve the level: " + check.Reason);
        }
    }
    return problems;
}

// Returns the first problem found, or an empty string. Text lengths, colour counts and whether the
// solution really solves the level are not examined here; FindProblems covers those.
std::string FindPlayProblem(int nbRows, int nbCols, std::string_view goalText,
                            std::string_view startText, const Solution& solution) {
    if (nbRows < Config::MIN_NB_ROWS || nbRows > Config::MAX_NB_ROWS ||
        nbCols < Config::MIN_NB_COLS || nbCols > Config::MAX_NB_COLS) {
        return "the board is " + std::to_string(nbRows) + " x " + std::to_string(nbCols) +
               "; it must have " + std::to_string(Config::MIN_NB_ROWS) + " to " +
               std::to_string(Config::MAX_NB_ROWS) + " rows and " +
               std::to_string(Config::MIN_NB_COLS) + " to " +
               std::to_string(Config::MAX_NB_COLS) + " columns";
    }
    for (const auto& [name, text] : {std::pair{"goal", goalText}, std::pair{"start", startText}}) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            // Each byte is one cell, so a character encoded in two bytes would take two cells and
            // shift the rest. The reported position is a byte offset from 0.
            if (static_cast<unsigned char>(text[i]) >= 0x80) {
                return std::string("the ") + name + " matrix text holds a character of more " +
                       "than one byte at byte " + std::to_string(i);
            }
        }
    }
    // Only characters that fall on the board count: for a 5 x 5 board and a text of 30, the last 5
    // are ignored. The minimum also keeps the end iterator inside a text shorter than the board.
    const auto nbTeleports = std::count(
        goalText.begin(),
        goalText.begin() +
            static_cast<std::ptrdiff_t>(
                std::min(goalText.size(), static_cast<std::size_t>(nbRows * nbCols))),
        Config::TELEPORT_TRAIT);
    for (std::size_t i = 0; i < solution.Moves.size(); ++i) {
        const Move& move = solution.Moves[i];
        const std::string which = "solution move " + std::to_string(i + 1);
        if (move.Type == MoveTypeEnum::Teleport) {
            if (nbTeleports != 2) {
                return which + " is a teleport, but the board has no two teleport cells";
            }
            // A teleport names no row or column, so its index is not tested.
            continue;
        }
        // Left and right slide a row, the other directions a column, which decides the limit for
        // the index. With 5 rows, index 4 is the last one accepted.
        const bool isRow =
            move.Direction == DirectionEnum::Left || move.Direction == DirectionEnum::Right;
        const int nbLines = isRow ? nbRows : nbCols;
        if (move.RowOrColIndex < 0 || move.RowOrColIndex >= nbLines) {
            return which + " moves " + (isRow ? "row " : "column ") +
                   (move.RowOrColIndex < 0 ? std::string("with an unreadable index")
                                           : std::to_string(move.RowOrColIndex)) +
                   ", which is not on a board of " + std::to_string(nbLines) +
                   (isRow ? " rows" : " columns");
        }
    }
    return {};
}

}  // namespace LevelChecks
