/*
 * Reads a campaign level from JSON, fetching its tutorial number before Level::Deserialize stores
 * the common keys.
 */
#include "model/CampaignLevel.h"

#include "model/LevelJson.h"

void CampaignLevel::Deserialize(const nlohmann::json& dict) {
    LevelJson::RequireObject(dict);
    const std::optional<int> tutorial = LevelJson::OptionalInt(dict, "T");
    Level::Deserialize(dict);
    IsTutorial = tutorial.has_value();
    TutorialID = tutorial.value_or(0);
}
