#include "server/LevelValidator.h"

#include <array>

#include "model/BoardRules.h"
#include "model/Config.h"
#include "model/LevelJson.h"
#include "server/ProtocolFields.h"

namespace server {
namespace {

// The editor's colours are '0' to '4'; black holes come with world 2, teleports with world 3.
bool IsEditorColour(char c) {
    return c >= '0' && c <= '4';
}
bool WorldHasBlackHoles(int worldId) {
    return worldId == 2 || worldId == 3;
}
bool WorldHasTeleports(int worldId) {
    return worldId == 3;
}

std::string CellName(std::size_t index, int nbCols) {
    return "row " + std::to_string(index / static_cast<std::size_t>(nbCols)) + ", column " +
           std::to_string(index % static_cast<std::size_t>(nbCols));
}

LevelValidation Refuse(std::string reason) {
    return {std::nullopt, "Invalid level: " + reason};
}

}  // namespace

LevelValidation LevelValidator::Validate(const nlohmann::json& object) {
    NewLevel level;
    try {
        LevelJson::RequireObject(object);
        level.worldId = LevelJson::RequiredInt(object, "WI");
        level.nbRows = LevelJson::RequiredShort(object, "NR");
        level.nbCols = LevelJson::RequiredShort(object, "NC");
        level.goalMatrix = LevelJson::RequiredString(object, "GM");
        level.startMatrix = LevelJson::RequiredString(object, "SM");
        level.solution = LevelJson::RequiredString(object, "S");
        level.creatorId = LevelJson::RequiredString(object, "CI");
        level.creatorName = LevelJson::RequiredString(object, "CN");
    } catch (const std::exception& error) {
        return Refuse(error.what());
    }

    if (level.worldId < MIN_WORLD_ID || level.worldId > MAX_WORLD_ID) {
        return Refuse("unknown world " + std::to_string(level.worldId));
    }
    if (level.nbRows < Config::MIN_NB_ROWS || level.nbRows > Config::MAX_NB_ROWS ||
        level.nbCols < Config::MIN_NB_COLS || level.nbCols > Config::MAX_NB_COLS) {
        return Refuse("a board has " + std::to_string(Config::MIN_NB_ROWS) + " to " +
                      std::to_string(Config::MAX_NB_ROWS) + " rows and " +
                      std::to_string(Config::MIN_NB_COLS) + " to " +
                      std::to_string(Config::MAX_NB_COLS) + " columns");
    }
    const auto cells = static_cast<std::size_t>(level.nbRows * level.nbCols);
    if (level.goalMatrix.size() != cells || level.startMatrix.size() != cells) {
        return Refuse("each matrix needs exactly " + std::to_string(cells) + " characters");
    }
    if (!ParsePlayerId(level.creatorId)) {
        return Refuse("the creator id is not a player id");
    }
    if (!IsValidDisplayName(level.creatorName, MAX_NAME_BYTES)) {
        return Refuse("the creator name is empty, too long or not valid text");
    }

    std::array<int, 10> ships{};
    std::array<int, 10> aliens{};
    int nbShips = 0;
    int nbTeleports = 0;
    for (std::size_t i = 0; i < cells; ++i) {
        const char goal = level.goalMatrix[i];
        const char alien = level.startMatrix[i];
        if (IsEditorColour(goal)) {
            ++ships[goal - '0'];
            ++nbShips;
        } else if (goal == Config::TELEPORT_TRAIT && WorldHasTeleports(level.worldId)) {
            ++nbTeleports;
        } else if (goal != Config::EMPTY_ITEM_TRAIT &&
                   !(goal == Config::BLACKHOLE_TRAIT && WorldHasBlackHoles(level.worldId))) {
            return Refuse("goal cell at " + CellName(i, level.nbCols) +
                          " holds something this world's editor cannot paint");
        }
        if (IsEditorColour(alien)) {
            ++aliens[alien - '0'];
            if (goal == Config::BLACKHOLE_TRAIT) {
                return Refuse("an alien starts on the black hole at " + CellName(i, level.nbCols));
            }
        } else if (alien != Config::EMPTY_ITEM_TRAIT) {
            return Refuse("start cell at " + CellName(i, level.nbCols) + " is not an alien");
        }
    }
    if (nbShips < MIN_NB_VEHICLES || nbShips > MAX_NB_VEHICLES) {
        return Refuse("a level has " + std::to_string(MIN_NB_VEHICLES) + " to " +
                      std::to_string(MAX_NB_VEHICLES) + " ships");
    }
    if (nbTeleports != 0 && nbTeleports != 2) {
        return Refuse("a level has no teleport or exactly two");
    }
    if (aliens != ships) {
        return Refuse("each ship colour needs as many aliens as ships");
    }

    const auto solution = ParseSolution(level.solution, MAX_NB_MOVES);
    if (!solution) {
        return Refuse("the solution is not 1 to " + std::to_string(MAX_NB_MOVES) +
                      " moves in the move text form");
    }
    Level board;
    board.GoalMatrix = ItemMatrix<Vehicle>(level.nbRows, level.nbCols, level.goalMatrix);
    board.StartMatrix = ItemMatrix<Passenger>(level.nbRows, level.nbCols, level.startMatrix);
    if (BoardRules::CheckForCouplesMatches(board.StartMatrix, board.GoalMatrix)) {
        return Refuse("the aliens already stand in their ships");
    }
    const BoardRules::SolutionCheck check = BoardRules::CheckSolution(board, *solution);
    if (!check.Solves) {
        return Refuse("the solution does not solve it (" + check.Reason + ")");
    }
    level.solution = solution->Serialize();
    level.solutionLength = solution->NbMoves();
    return {std::move(level), ""};
}

}  // namespace server
