#include "model/Level.h"

#include "model/LenientJson.h"
#include "model/LevelChecks.h"
#include "model/LevelJson.h"
#include "model/ModelError.h"

void Level::Deserialize(const std::string& json) {
    Deserialize(LenientJson::Parse(json));
}

void Level::Deserialize(const nlohmann::json& dict) {
    LevelJson::RequireObject(dict);
    const int number = LevelJson::RequiredInt(dict, "N");
    const int worldId = LevelJson::RequiredInt(dict, "WI");
    const int nbRows = LevelJson::RequiredShort(dict, "NR");
    const int nbCols = LevelJson::RequiredShort(dict, "NC");
    // Build everything first so that a level that does not read is left as it was.
    ItemMatrix<Vehicle> goal(nbRows, nbCols, LevelJson::RequiredString(dict, "GM"));
    ItemMatrix<Passenger> start(nbRows, nbCols, LevelJson::RequiredString(dict, "SM"));
    ::Solution solution(LevelJson::RequiredString(dict, "S"));
    // Refused here rather than met in the middle of a game (a hint that cannot be played).
    if (const std::string problem =
            LevelChecks::FindPlayProblem(nbRows, nbCols, LevelJson::RequiredString(dict, "GM"),
                                         LevelJson::RequiredString(dict, "SM"), solution);
        !problem.empty()) {
        throw ModelError("level " + std::to_string(number) + ": " + problem);
    }
    Number = number;
    WorldID = worldId;
    GoalMatrix = std::move(goal);
    StartMatrix = std::move(start);
    Solution = std::move(solution);
}
