#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "server/StoredLevel.h"

namespace server {

// The outcome of checking a posted level: the level ready to store, or why it is refused.
struct LevelValidation {
    std::optional<NewLevel> level;
    std::string error;
};

// Checks a level object as the editor builds it, with the editor's own rules: sizes, whole
// matrix texts, the tools of the level's world, ship and teleport counts, aliens matching the
// ships colour by colour, no alien on a black hole and not solved at the start, and a solution
// that solves it by the game's rules. Whether the creator is a registered player is the
// caller's check.
class LevelValidator {
public:
    // Numbers of the worlds a level may belong to.
    static constexpr int MIN_WORLD_ID = 1;
    static constexpr int MAX_WORLD_ID = 4;
    // The editor's limits on a created level.
    static constexpr int MIN_NB_VEHICLES = 2;
    static constexpr int MAX_NB_VEHICLES = 16;
    static constexpr int MAX_NB_MOVES = 20;
    static constexpr std::size_t MAX_NAME_BYTES = 100;

    static LevelValidation Validate(const nlohmann::json& object);
};

}  // namespace server
