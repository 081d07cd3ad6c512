#include "tools/levels/LevelFileValidator.h"

#include <map>

#include "model/BoardRules.h"
#include "model/Config.h"

namespace {

constexpr int MIN_WORLD_ID = 1;
constexpr int MAX_WORLD_ID = 3;
constexpr int FIRST_BLACKHOLE_WORLD = 2;
constexpr int FIRST_TELEPORT_WORLD = 3;
constexpr int NB_TUTORIALS = 2;

bool IsEditorColour(char c) {
    return c >= '0' && c <= LevelFileValidator::MAX_COLOUR;
}

std::string Quoted(char c) {
    return c == ' ' ? "' '" : std::string("'") + c + "'";
}

}  // namespace

std::vector<std::string> LevelFileValidator::Validate(const std::string& path) const {
    try {
        return Validate(LevelFile::Read(path));
    } catch (const std::exception& error) {
        return {error.what()};
    }
}

std::vector<std::string> LevelFileValidator::Validate(const LevelFile& file) const {
    std::vector<std::string> problems;
    CheckPlace(file, problems);
    if (!CheckBoard(file, problems)) {
        return problems;
    }
    CheckGoal(file.Level, problems);
    CheckStart(file.Level, problems);
    if (problems.empty()) {
        CheckSolution(file.Level, problems);
    }
    return problems;
}

void LevelFileValidator::CheckPlace(const LevelFile& file,
                                    std::vector<std::string>& problems) const {
    const CampaignLevel& level = file.Level;
    if (level.WorldID < MIN_WORLD_ID || level.WorldID > MAX_WORLD_ID) {
        problems.push_back("world " + std::to_string(level.WorldID) + " is not a playable world (" +
                           std::to_string(MIN_WORLD_ID) + " to " + std::to_string(MAX_WORLD_ID) +
                           ")");
    }
    if (const auto place = LevelFile::PlaceOfPath(file.Path)) {
        if (place->WorldID != level.WorldID) {
            problems.push_back("\"WI\" is " + std::to_string(level.WorldID) +
                               " but the file lies in world " + std::to_string(place->WorldID));
        }
        if (place->Number != level.Number) {
            problems.push_back("\"N\" is " + std::to_string(level.Number) +
                               " but the file is level " + std::to_string(place->Number));
        }
    }
    if (level.IsTutorial && (level.TutorialID < 1 || level.TutorialID > NB_TUTORIALS)) {
        problems.push_back("\"T\" is " + std::to_string(level.TutorialID) +
                           ", the game has tutorials 1 and 2");
    }
}

bool LevelFileValidator::CheckBoard(const LevelFile& file,
                                    std::vector<std::string>& problems) const {
    const Level& level = file.Level;
    const int nbRows = level.GoalMatrix.NbRows;
    const int nbCols = level.GoalMatrix.NbCols;
    bool whole = true;
    if (nbRows < Config::MIN_NB_ROWS || nbRows > Config::MAX_NB_ROWS) {
        problems.push_back(std::to_string(nbRows) + " rows, the game allows " +
                           std::to_string(Config::MIN_NB_ROWS) + " to " +
                           std::to_string(Config::MAX_NB_ROWS));
        whole = false;
    }
    if (nbCols < Config::MIN_NB_COLS || nbCols > Config::MAX_NB_COLS) {
        problems.push_back(std::to_string(nbCols) + " columns, the game allows " +
                           std::to_string(Config::MIN_NB_COLS) + " to " +
                           std::to_string(Config::MAX_NB_COLS));
        whole = false;
    }
    const std::size_t nbCells = static_cast<std::size_t>(nbRows) * static_cast<std::size_t>(nbCols);
    for (const char* key : {"GM", "SM"}) {
        const std::string text = file.Object[key].get<std::string>();
        if (text.size() != nbCells) {
            problems.push_back(std::string("\"") + key + "\" has " + std::to_string(text.size()) +
                               " characters for " + std::to_string(nbCells) + " cells");
            whole = false;
        }
    }
    const std::string goal = level.GoalMatrix.Serialize();
    const std::string start = level.StartMatrix.Serialize();
    for (std::size_t cell = 0; cell < goal.size(); ++cell) {
        const char c = goal[cell];
        if (!IsEditorColour(c) && c != Config::EMPTY_ITEM_TRAIT && c != Config::TELEPORT_TRAIT &&
            c != Config::BLACKHOLE_TRAIT) {
            problems.push_back("\"GM\" has the unknown cell " + Quoted(c) + " at " +
                               std::to_string(cell));
            whole = false;
        }
    }
    for (std::size_t cell = 0; cell < start.size(); ++cell) {
        const char c = start[cell];
        if (!IsEditorColour(c) && c != Config::EMPTY_ITEM_TRAIT) {
            problems.push_back("\"SM\" has the unknown alien " + Quoted(c) + " at " +
                               std::to_string(cell));
            whole = false;
        }
    }
    return whole;
}

void LevelFileValidator::CheckGoal(const Level& level, std::vector<std::string>& problems) const {
    const std::string goal = level.GoalMatrix.Serialize();
    int nbShips = 0;
    int nbTeleports = 0;
    int nbBlackholes = 0;
    for (char c : goal) {
        nbShips += IsEditorColour(c) ? 1 : 0;
        nbTeleports += c == Config::TELEPORT_TRAIT ? 1 : 0;
        nbBlackholes += c == Config::BLACKHOLE_TRAIT ? 1 : 0;
    }
    if (nbShips < MIN_NB_VEHICLES || nbShips > MAX_NB_VEHICLES) {
        problems.push_back(std::to_string(nbShips) + " ships, the editor allows " +
                           std::to_string(MIN_NB_VEHICLES) + " to " +
                           std::to_string(MAX_NB_VEHICLES));
    }
    if (nbTeleports != 0 && nbTeleports != 2) {
        problems.push_back(std::to_string(nbTeleports) + " teleport cells, a level has 0 or 2");
    }
    if (nbBlackholes > 0 && level.WorldID < FIRST_BLACKHOLE_WORLD) {
        problems.push_back("black holes in world " + std::to_string(level.WorldID) +
                           ", which has no black hole tool");
    }
    if (nbTeleports > 0 && level.WorldID < FIRST_TELEPORT_WORLD) {
        problems.push_back("teleports in world " + std::to_string(level.WorldID) +
                           ", which has no teleport tool");
    }
}

void LevelFileValidator::CheckStart(const Level& level, std::vector<std::string>& problems) const {
    const std::string goal = level.GoalMatrix.Serialize();
    const std::string start = level.StartMatrix.Serialize();
    std::map<char, int> ships;
    std::map<char, int> aliens;
    for (std::size_t cell = 0; cell < goal.size(); ++cell) {
        if (IsEditorColour(goal[cell])) {
            ++ships[goal[cell]];
        }
        if (IsEditorColour(start[cell])) {
            ++aliens[start[cell]];
        }
    }
    for (char colour = '0'; colour <= MAX_COLOUR; ++colour) {
        if (ships[colour] != aliens[colour]) {
            problems.push_back(std::to_string(aliens[colour]) + " alien(s) of colour " + colour +
                               " for " + std::to_string(ships[colour]) + " ship(s)");
        }
    }
    if (BoardRules::HasPassengerFallenIntoBlackhole(level.StartMatrix, level.GoalMatrix)) {
        problems.push_back("an alien starts on a black hole");
    }
    if (BoardRules::CheckForCouplesMatches(level.StartMatrix, level.GoalMatrix)) {
        problems.push_back("the start position is already solved");
    }
}

void LevelFileValidator::CheckSolution(const Level& level,
                                       std::vector<std::string>& problems) const {
    const BoardRules::SolutionCheck check = BoardRules::CheckSolution(level, level.Solution);
    if (!check.Solves) {
        problems.push_back("the stored solution \"" + level.Solution.Serialize() +
                           "\" fails: " + check.Reason);
        return;
    }
    if (!_options.ProveShortest) {
        return;
    }
    const SolverResult result = LevelSolver(_options.Limits).Solve(level);
    if (result.Status != SolverStatusEnum::Solved) {
        problems.push_back("cannot prove the stored solution shortest: " + result.Message);
    } else if (result.ShortestSolution.NbMoves() < level.Solution.NbMoves()) {
        problems.push_back("the stored solution has " + std::to_string(level.Solution.NbMoves()) +
                           " moves, the shortest has " +
                           std::to_string(result.ShortestSolution.NbMoves()) + ": " +
                           result.ShortestSolution.Serialize());
    }
}
