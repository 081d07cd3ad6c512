/*
 * Makes levels by trial: Next draws a random goal, walks the aliens away from it to get a start,
 * lets the solver find the real shortest solution, and keeps the candidate only when that length
 * and the use of its tools fit the options. The constructor refuses options that the later steps
 * could not work with, so those steps index cells and take remainders without checks of their own.
 * All draws come from one random stream in a fixed order, goal before walk, so each call of Next
 * goes on where the last one stopped. The clock likewise runs over all calls together.
 */
#include "tools/levels/LevelGenerator.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>
#include <vector>

#include "model/BoardRules.h"
#include "model/CampaignLevel.h"
#include "model/Config.h"
#include "model/WorldFacts.h"
#include "solver/SolverBoard.h"

namespace {

// The editor's shuffle holds 2 to 20 moves.
constexpr int MIN_NB_MOVES = 2;
constexpr int MAX_NB_MOVES = 20;

// Works on its own copy, so callers can go on using the text they passed in.
std::string Replaced(std::string text, char from, char to) {
    std::replace(text.begin(), text.end(), from, to);
    return text;
}

}  // namespace

LevelGenerator::LevelGenerator(Options options, std::function<void(const std::string&)> progress)
    : _options(options), _progress(std::move(progress)), _random(options.Seed) {
    const Options& o = _options;
    const int nbCells = o.NbRows * o.NbCols;
    if (o.NbRows < Config::MIN_NB_ROWS || o.NbRows > Config::MAX_NB_ROWS ||
        o.NbCols < Config::MIN_NB_COLS || o.NbCols > Config::MAX_NB_COLS) {
        throw std::invalid_argument("the board size is outside the game's limits");
    }
    // RandomWalkStart relies on MinMoves <= MaxMoves: its remainder is taken by 2 * MaxMoves -
    // MinMoves + 1, which is then above zero.
    if (o.MinMoves < MIN_NB_MOVES || o.MaxMoves > MAX_NB_MOVES || o.MinMoves > o.MaxMoves) {
        throw std::invalid_argument("the move range must lie within 2 to 20");
    }
    // RandomGoal gives the first NbColours ships one colour each, so more colours than ships would
    // leave some unused; at least one colour keeps its remainder from dividing by zero.
    if (o.NbShips < 2 || o.NbShips > 16 || o.NbColours < 1 || o.NbColours > 5 ||
        o.NbColours > o.NbShips) {
        throw std::invalid_argument("2 to 16 ships of 1 to 5 colours, no more colours than ships");
    }
    if ((o.NbBlackholes > 0 && !WorldFacts::HasBlackHoles(o.WorldID)) ||
        (o.HasTeleports && !WorldFacts::HasTeleports(o.WorldID))) {
        throw std::invalid_argument("black holes need world 2 or 3, teleports world 3");
    }
    // RandomGoal gives each item a cell of its own and would run past its list of cells otherwise.
    // A full board is accepted: 8 ships, 2 black holes and 2 teleports just fill 4 x 3 cells.
    if (o.NbShips + o.NbBlackholes + (o.HasTeleports ? 2 : 0) > nbCells) {
        throw std::invalid_argument(
            "the board is too small for its ships, black holes and teleports");
    }
}

// Deals the items onto a shuffled list of cell indices; as next only moves forward, no two items
// share a cell.
std::string LevelGenerator::RandomGoal() {
    const int nbCells = _options.NbRows * _options.NbCols;
    std::vector<int> cells(static_cast<std::size_t>(nbCells));
    std::iota(cells.begin(), cells.end(), 0);
    std::shuffle(cells.begin(), cells.end(), _random);
    std::string goal(static_cast<std::size_t>(nbCells), Config::EMPTY_ITEM_TRAIT);
    std::size_t next = 0;
    for (int i = 0; i < _options.NbShips; ++i) {
        // With 5 ships and 3 colours, ships 0 to 2 get '0', '1' and '2', and ships 3 and 4 each
        // draw one of the three at random.
        const int colour =
            i < _options.NbColours
                ? i
                : static_cast<int>(_random() % static_cast<unsigned>(_options.NbColours));
        goal[cells[next++]] = static_cast<char>('0' + colour);
    }
    for (int i = 0; i < _options.NbBlackholes; ++i) {
        goal[cells[next++]] = Config::BLACKHOLE_TRAIT;
    }
    if (_options.HasTeleports) {
        goal[cells[next++]] = Config::TELEPORT_TRAIT;
        goal[cells[next++]] = Config::TELEPORT_TRAIT;
    }
    return goal;
}

std::string LevelGenerator::RandomWalkStart(const std::string& goal) {
    // The aliens start on their ships and walk away by legal moves that drop none of them, like
    // the editor's shuffle; a longer walk than the wanted length leaves room for the random
    // walk's detours.
    const std::string solved =
        Replaced(Replaced(goal, Config::BLACKHOLE_TRAIT, '.'), Config::TELEPORT_TRAIT, '.');
    // Only the ships' digits are left in solved, so as a start it puts an alien of the same colour
    // on every ship.
    const SolverBoard board(_options.NbRows, _options.NbCols, goal, solved);
    // The remainder runs from 0 to 2 * MaxMoves - MinMoves, so the walk takes MinMoves to 2 *
    // MaxMoves steps: for 4 to 6 moves, 4 plus 0 to 8, hence 4 to 12.
    const int walkLength =
        _options.MinMoves +
        static_cast<int>(_random() %
                         static_cast<unsigned>(2 * _options.MaxMoves - _options.MinMoves + 1));
    SolverState state = board.Start();
    std::vector<SolverState> successors;
    for (int step = 0; step < walkLength; ++step) {
        // The callback appends, so without this the positions reachable from earlier steps could
        // be picked again.
        successors.clear();
        board.ForEachSuccessor(
            state, [&](std::uint8_t, const SolverState& next) { successors.push_back(next); });
        // A position with no move ends the walk early, and the remainder below never divides by
        // zero.
        if (successors.empty()) {
            break;
        }
        state = successors[_random() % successors.size()];
    }
    return board.ToText(state);
}

// Gives -1 for every status but Solved, so callers must test the sign before they compare lengths.
int LevelGenerator::ShortestLength(const std::string& goal, const std::string& start) const {
    const SolverResult result =
        LevelSolver(_options.Limits).Solve(_options.NbRows, _options.NbCols, goal, start);
    return result.Status == SolverStatusEnum::Solved ? result.ShortestSolution.NbMoves() : -1;
}

// Each kind of tool is taken off the goal by itself, with the other kind left in place, and the
// level is solved again from the same start.
bool LevelGenerator::ToolsMatter(const std::string& goal, const std::string& start,
                                 int nbMoves) const {
    if (_options.NbBlackholes > 0) {
        // The black holes matter when they make the level longer, or at least when the way the
        // level would be solved without them now drops an alien.
        const SolverResult withoutHoles =
            LevelSolver(_options.Limits)
                .Solve(_options.NbRows, _options.NbCols,
                       Replaced(goal, Config::BLACKHOLE_TRAIT, '.'), start);
        // Without a solution to compare with, the black holes cannot be shown to matter, so the
        // candidate is dropped.
        if (withoutHoles.Status != SolverStatusEnum::Solved) {
            return false;
        }
        // If 4 moves do without the holes and nbMoves is 5, the holes lengthen the level and pass
        // at once. If both are 5, the solution found without them is replayed on the real goal,
        // and the holes count only when it fails there.
        if (withoutHoles.ShortestSolution.NbMoves() >= nbMoves) {
            CampaignLevel level;
            level.GoalMatrix = ItemMatrix<Vehicle>(_options.NbRows, _options.NbCols, goal);
            level.StartMatrix = ItemMatrix<Passenger>(_options.NbRows, _options.NbCols, start);
            if (BoardRules::CheckSolution(level, withoutHoles.ShortestSolution).Solves) {
                return false;
            }
        }
    }
    if (_options.HasTeleports) {
        const int withoutTeleports =
            ShortestLength(Replaced(goal, Config::TELEPORT_TRAIT, '.'), start);
        // For a level of 5 moves, 5 or fewer without teleports means they gain nothing; 6 or more,
        // or -1 for no solution found, lets the level pass.
        if (withoutTeleports >= 0 && withoutTeleports <= nbMoves) {
            return false;
        }
    }
    return true;
}

// Next asks this between candidates only, so a search already running is not cut short and the
// total can pass the limit by the time one candidate takes.
bool LevelGenerator::OutOfTime() const {
    return std::chrono::steady_clock::now() - _started >= _options.MaxTotalTime;
}

std::optional<LevelGenerator::GeneratedLevel> LevelGenerator::Next() {
    auto lastReport = std::chrono::steady_clock::now();
    for (int candidate = 1; candidate <= _options.MaxCandidates; ++candidate) {
        if (OutOfTime()) {
            return std::nullopt;
        }
        const auto now = std::chrono::steady_clock::now();
        // An empty callback is allowed and must be tested first, as calling it would throw. The
        // period starts afresh with each call of Next.
        if (_progress && now - lastReport >= _options.ProgressPeriod) {
            lastReport = now;
            const auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(now - _started);
            _progress(std::to_string(candidate - 1) + " candidate(s) tried, " +
                      std::to_string(elapsed.count()) + " s in all");
        }
        const std::string goal = RandomGoal();
        const std::string start = RandomWalkStart(goal);
        const SolverResult result =
            LevelSolver(_options.Limits).Solve(_options.NbRows, _options.NbCols, goal, start);
        if (result.Status != SolverStatusEnum::Solved) {
            continue;
        }
        const int nbMoves = result.ShortestSolution.NbMoves();
        // The solver's length decides, not the walk's: a long walk may have wandered back close to
        // the goal.
        if (nbMoves < _options.MinMoves || nbMoves > _options.MaxMoves) {
            continue;
        }
        // Comes last because it may cost two more searches, which candidates of the wrong length
        // are spared.
        if (_options.ToolsMustMatter && !ToolsMatter(goal, start, nbMoves)) {
            continue;
        }
        if (_progress) {
            _progress("found a level of " + std::to_string(nbMoves) + " moves after " +
                      std::to_string(candidate) + " candidate(s)");
        }
        return GeneratedLevel{goal, start, result, candidate};
    }
    // None also stands for a run out of time; the caller tells the two apart with OutOfTime.
    return std::nullopt;
}
