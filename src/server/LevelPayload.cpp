#include "server/LevelPayload.h"

#include <cmath>

namespace server {

nlohmann::json LevelPayload(const StoredLevel& level) {
    nlohmann::json object = nlohmann::json::object();
    object["N"] = level.number;
    object["WI"] = level.worldId;
    object["NR"] = level.nbRows;
    object["NC"] = level.nbCols;
    object["GM"] = level.goalMatrix;
    object["SM"] = level.startMatrix;
    object["S"] = level.solution;
    object["CI"] = level.creatorId;
    object["CN"] = level.creatorName;
    object["CD"] = level.creationDate;
    if (level.solutionUserId && level.solutionUserName) {
        object["SI"] = *level.solutionUserId;
        object["SN"] = *level.solutionUserName;
        if (level.solutionDate) {
            object["SD"] = *level.solutionDate;
        }
    }
    object["HI"] = level.improved;
    // Two decimals are plenty for hearts and keep the payload short.
    object["RA"] = std::round(level.ratingAverage * 100) / 100;
    object["RN"] = level.ratingCount;
    object["DN"] = level.downloads;
    return object;
}

}  // namespace server
