/*
 * Reads "world-level" keys strictly, without locale or exceptions in the number parsing. Split
 * cuts the text and ReadDecimal reads each part; Deserialize throws when either fails, while
 * IsInWorld answers false and never looks at the level part.
 */
#include "model/WorldLevelID.h"

#include <optional>

#include "model/ModelError.h"

namespace {

std::optional<int> ReadDecimal(std::string_view part) {
    if (!part.empty() && part.front() == '+') {
        part.remove_prefix(1);
    }
    // Ten digits are enough for the largest int, and their maximum, 9999999999, still fits in a
    // long long, so the range can be checked after the loop. Leading zeros count towards the ten.
    if (part.empty() || part.size() > 10) {
        return std::nullopt;
    }
    long long accumulated = 0;
    for (char c : part) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        accumulated = accumulated * 10 + (c - '0');
    }
    if (accumulated > 2147483647LL) {
        return std::nullopt;
    }
    return static_cast<int>(accumulated);
}

// The first two parts of the text split at '-'.
bool Split(std::string_view text, std::string_view& first, std::string_view& second) {
    const std::size_t dash = text.find('-');
    if (dash == std::string_view::npos) {
        return false;
    }
    first = text.substr(0, dash);
    second = text.substr(dash + 1);
    // Drops a third part: "2-14-7" gives "2" and "14". Without a second dash, find returns npos
    // and the whole rest is kept.
    second = second.substr(0, second.find('-'));
    return true;
}

}  // namespace

void WorldLevelID::Deserialize(std::string_view text) {
    std::string_view first;
    std::string_view second;
    std::optional<int> world;
    std::optional<int> level;
    if (Split(text, first, second)) {
        world = ReadDecimal(first);
        level = ReadDecimal(second);
    }
    if (!world || !level) {
        throw ModelError("WorldLevelID: \"" + std::string(text) + "\" is not a world-level key");
    }
    // Assigned only once both parts have been read, so a failure changes neither field.
    WorldID = *world;
    LevelNumber = *level;
}

bool WorldLevelID::IsInWorld(std::string_view text, int worldId) {
    std::string_view first;
    std::string_view second;
    if (!Split(text, first, second)) {
        return false;
    }
    const std::optional<int> world = ReadDecimal(first);
    return world && *world == worldId;
}
