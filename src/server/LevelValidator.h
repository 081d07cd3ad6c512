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

// Checks a level object as the editor builds it: the keys it must carry (world and sizes as
// whole JSON numbers), a known world, the creator's fields, a solution of 2 to 20 moves in the
// strict move text form, and then the rules every created level meets (LevelChecks) with the
// tools of the level's world. Whether the creator is a
// registered player is the caller's check.
class LevelValidator {
public:
    static constexpr std::size_t MAX_NAME_BYTES = 100;

    static LevelValidation Validate(const nlohmann::json& object);
};

}  // namespace server
