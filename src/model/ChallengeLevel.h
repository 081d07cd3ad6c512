#pragma once

#include <optional>
#include <string>

#include "model/DateTime.h"
#include "model/Level.h"
#include "model/User.h"

// A level made by a player and shared through the level service; Number is its identifier there.
class ChallengeLevel : public Level {
public:
    ChallengeLevel() = default;
    explicit ChallengeLevel(User creator) : Creator(std::move(creator)) {}

    using Level::Deserialize;
    // The common keys, then the challenge keys.
    void Deserialize(const nlohmann::json& dict) override;
    // The object that posting a new level sends: one line, no spaces, keys "WI", "NR", "NC", "GM",
    // "SM", "S", "CI", "CN", then "SI" and "SN" when a solution user is set. Throws a ModelError
    // for a level without a creator.
    std::string Serialize() const;

    std::optional<User> Creator;
    DateTime CreationDate;
    float Rating = 0;
    int NbRating = 0;
    int NbDownloads = 0;
    std::optional<User> SolutionUser;
    std::optional<DateTime> SolutionDate;
    bool HasBeenImproved = false;
};
