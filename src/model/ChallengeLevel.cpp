/*
 * Reads a challenge level from JSON and writes one back as text. Deserialize gathers the challenge
 * keys in locals, hands the common keys to Level::Deserialize and only then assigns its own
 * fields. Serialize writes fewer keys than that: dates, rating, downloads and the improved flag
 * are left out, so Deserialize, which requires some of them, does not accept its text.
 */
#include "model/ChallengeLevel.h"

#include "model/LevelJson.h"
#include "model/ModelError.h"

namespace {

DateTime ReadDate(const std::string& text, const char* key) {
    std::optional<DateTime> date = DateTime::Parse(text);
    if (!date) {
        throw ModelError(std::string("level: the key \"") + key + "\" is not a date: " + text);
    }
    return *date;
}

// Adds the quotes and escapes, so a"b becomes "a\"b". Invalid UTF-8 is replaced instead of making
// the dump throw.
std::string Quoted(const std::string& text) {
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

void ChallengeLevel::Deserialize(const nlohmann::json& dict) {
    LevelJson::RequireObject(dict);
    // Every challenge key is read before anything is stored, so a failed read changes nothing.
    const std::string creatorId = LevelJson::RequiredString(dict, "CI");
    const std::string creatorName = LevelJson::RequiredString(dict, "CN");
    const DateTime creationDate = ReadDate(LevelJson::RequiredString(dict, "CD"), "CD");
    const std::optional<std::string> solutionId = LevelJson::OptionalString(dict, "SI");
    const std::optional<std::string> solutionName = LevelJson::OptionalString(dict, "SN");
    const std::optional<std::string> solutionDate = LevelJson::OptionalString(dict, "SD");
    const std::optional<bool> improved = LevelJson::OptionalBool(dict, "HI");
    const float rating = LevelJson::RequiredFloat(dict, "RA");
    const int nbRating = LevelJson::RequiredInt(dict, "RN");
    const std::optional<int> nbDownloads = LevelJson::OptionalInt(dict, "DN");
    std::optional<DateTime> parsedSolutionDate;
    if (solutionDate) {
        parsedSolutionDate = ReadDate(*solutionDate, "SD");
    }
    // If this throws, the challenge fields below still hold their old values.
    Level::Deserialize(dict);

    Creator = User(creatorId, creatorName, UserIDType::Internal);
    CreationDate = creationDate;
    // Clearing first keeps a reused object from showing an earlier solver; a new one is set only
    // when both the ID and the name are present.
    SolutionUser.reset();
    if (solutionId && solutionName) {
        SolutionUser = User(*solutionId, *solutionName, UserIDType::Internal);
    }
    SolutionDate = parsedSolutionDate;
    HasBeenImproved = improved.value_or(false);
    Rating = rating;
    NbRating = nbRating;
    NbDownloads = nbDownloads.value_or(0);
}

std::string ChallengeLevel::Serialize() const {
    // The creator is dereferenced below, so a level without one is refused here.
    if (!Creator) {
        throw ModelError("ChallengeLevel Serialize: the level has no creator");
    }
    std::string text =
        "{\"WI\":" + std::to_string(WorldID) + ",\"NR\":" + std::to_string(GoalMatrix.NbRows) +
        ",\"NC\":" + std::to_string(GoalMatrix.NbCols) +
        ",\"GM\":" + Quoted(GoalMatrix.Serialize()) + ",\"SM\":" + Quoted(StartMatrix.Serialize()) +
        ",\"S\":" + Quoted(Solution.Serialize()) + ",\"CI\":" + Quoted(Creator->ID) +
        ",\"CN\":" + Quoted(Creator->DisplayName);
    if (SolutionUser) {
        text +=
            ",\"SI\":" + Quoted(SolutionUser->ID) + ",\"SN\":" + Quoted(SolutionUser->DisplayName);
    }
    return text + "}";
}
