#pragma once

#include <compare>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// The key of a campaign level in the progress store: "world-level", for example "2-14".
class WorldLevelID {
public:
    WorldLevelID(int worldID, int levelNumber) : WorldID(worldID), LevelNumber(levelNumber) {}
    explicit WorldLevelID(std::string_view text) { Deserialize(text); }

    int WorldID = 0;
    int LevelNumber = 0;

    std::string Serialize() const {
        return std::to_string(WorldID) + "-" + std::to_string(LevelNumber);
    }
    // Reads the first two '-'-separated parts as decimal integers; a ModelError when they do not
    // read.
    void Deserialize(std::string_view text);
    // Whether the world part of the text is worldId (false for a text that does not read).
    static bool IsInWorld(std::string_view text, int worldId);

    friend auto operator<=>(const WorldLevelID&, const WorldLevelID&) = default;
};

template <>
struct std::hash<WorldLevelID> {
    std::size_t operator()(const WorldLevelID& id) const noexcept {
        return std::hash<long long>()((static_cast<long long>(id.WorldID) << 32) ^
                                      static_cast<unsigned>(id.LevelNumber));
    }
};
