/*
 * Turns a posted JSON object into a NewLevel, or into the text of a refusal. Validate reads the
 * fields first, then checks the world, the creator and the solution, and last runs the level
 * rules, which need the parsed solution and the world's tools. Each stage relies on those before
 * it, so their order matters. Failures while reading arrive as exceptions and leave as refusals
 * like the rest.
 */
#include "server/LevelValidator.h"

#include <stdexcept>

#include "model/Config.h"
#include "model/LevelChecks.h"
#include "model/LevelJson.h"
#include "model/WorldFacts.h"
#include "server/ProtocolFields.h"

namespace server {
namespace {

LevelValidation Refuse(std::string reason) {
    return {std::nullopt, "Invalid level: " + reason};
}

// The game reads numbers leniently (a text, a rounded fraction); a posted level is refused
// rather than stored as something its creator did not build.
void RequireWholeNumber(const nlohmann::json& object, const char* key) {
    // An absent key passes here and is left to the readers in Validate. 5 passes, while 5.0 and
    // "5" are refused.
    const auto it = object.find(key);
    if (it != object.end() && !it->is_number_integer()) {
        // The replace handler keeps dump from throwing on text that is not valid UTF-8, so the
        // message still names the key.
        throw std::invalid_argument(
            std::string("the key \"") + key + "\" must be a whole number, not " +
            it->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    }
}

}  // namespace

LevelValidation LevelValidator::Validate(const nlohmann::json& object) {
    NewLevel level;
    try {
        LevelJson::RequireObject(object);
        for (const char* key : {"WI", "NR", "NC"}) {
            RequireWholeNumber(object, key);
        }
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

    if (!WorldFacts::IsPlayable(level.worldId)) {
        return Refuse("unknown world " + std::to_string(level.worldId));
    }
    if (!ParsePlayerId(level.creatorId)) {
        return Refuse("the creator id is not a player id");
    }
    if (!IsValidDisplayName(level.creatorName, MAX_NAME_BYTES)) {
        return Refuse("the creator name is empty, too long or not valid text");
    }
    // The parser is given the upper limit on moves; the lower one is checked separately below.
    const auto solution = ParseSolution(level.solution, Config::MAX_NB_MOVES);
    if (!solution || solution->NbMoves() < Config::MIN_NB_MOVES) {
        return Refuse("the solution is not " + std::to_string(Config::MIN_NB_MOVES) + " to " +
                      std::to_string(Config::MAX_NB_MOVES) + " moves in the move text form");
    }
    const LevelTools tools = WorldFacts::ToolsOf(level.worldId);
    // The solution is passed by address, which is valid only because the check above returned when
    // there was none.
    const std::vector<std::string> problems = LevelChecks::FindProblems(
        level.nbRows, level.nbCols, level.goalMatrix, level.startMatrix, &*solution, tools);
    if (!problems.empty()) {
        std::string reasons;
        // The problems are reported together: "a" and "b" become "a; b".
        for (const std::string& problem : problems) {
            reasons += (reasons.empty() ? "" : "; ") + problem;
        }
        return Refuse(reasons);
    }
    // Text and length both come from the parsed solution, so they agree in the store. creationDate
    // is not set here, though FindRepostedLevel and InsertLevel read it.
    level.solution = solution->Serialize();
    level.solutionLength = solution->NbMoves();
    return {std::move(level), ""};
}

}  // namespace server
