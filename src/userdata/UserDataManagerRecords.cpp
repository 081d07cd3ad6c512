// The four protected records of the progress store: how they are written and read.
#include <algorithm>
#include <functional>
#include <limits>
#include <string_view>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "model/ConversionExtensionMethods.h"
#include "model/DebugHelper.h"
#include "model/LenientJson.h"
#include "userdata/EncryptedPreferences.h"
#include "userdata/UserDataManager.h"

namespace {

// Turns the player's progress, statistics, achievement counters and wheel data into four JSON-like
// texts and reads them back into the same fields. Each Serialize method builds its text and hands
// it to WriteProtectedRecord, which stores it through EncryptedPreferences and flushes. Each
// Deserialize method goes the other way, through ReadProtectedRecord and ReadRecord to a callback
// that picks out members by name. Maps and lists are packed into a single text member of
// comma-ended entries. A member missing from a record leaves its field as it was, so older records
// still load.
void AppendNumberMember(std::string& text, const char* name, int value) {
    text += '"';
    text += name;
    text += "\":";
    text += std::to_string(value);
}

// Entry texts hold digits, '-', ':' and ','; escaping only matters for keys that came from
// elsewhere, which must not break the record when it is written back.
void AppendStringMember(std::string& text, const char* name, const std::string& value) {
    text += '"';
    text += name;
    text += "\":";
    text += nlohmann::json(value).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Gives "12:3,15:0," for two entries. The cast to int lets the map of LevelStateEnum values share
// this code with the maps of counts. Entries end in a comma, the last one too, and ReadMapEntries
// skips the empty piece this leaves.
template <typename Map>
std::string MapEntries(const Map& map) {
    std::string entries;
    for (const auto& [key, value] : map) {
        if constexpr (std::is_same_v<typename std::decay_t<decltype(key)>, std::string>) {
            entries += key;
        } else {
            entries += std::to_string(key);
        }
        entries += ':';
        entries += std::to_string(static_cast<int>(value));
        entries += ',';
    }
    return entries;
}

// The list 4, 9 becomes "4,9,", and an empty list becomes an empty text, which NonEmptyText later
// treats like a missing member.
std::string ListEntries(const std::vector<int>& list) {
    std::string entries;
    for (int number : list) {
        entries += std::to_string(number);
        entries += ',';
    }
    return entries;
}

// Keeps empty parts and returns at least one part: "4,9," gives "4", "9" and "", and an empty text
// gives one empty part. The parts are views into the caller's characters, so that text must
// outlive them.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (size_t at; (at = text.find(separator)) != std::string_view::npos;
         text.remove_prefix(at + 1)) {
        parts.push_back(text.substr(0, at));
    }
    parts.push_back(text);
    return parts;
}

// The text of a member that is present and not empty; throws when the member is not a text.
std::optional<std::string> NonEmptyText(const nlohmann::json& record, const char* member) {
    auto found = record.find(member);
    if (found == record.end()) {
        return std::nullopt;
    }
    // The exception for a member of another type travels up to ReadRecord, which logs it; the
    // members that would have been read after it are then left alone.
    std::string text = found->get<std::string>();
    return text.empty() ? std::nullopt : std::optional<std::string>(std::move(text));
}

// Calls onEntry with the two parts of every "key:value" piece of the member's text; a piece that
// does not split into exactly two parts is skipped with the warning "<mapName> array length != 2".
void ReadMapEntries(const nlohmann::json& record, const char* member, const char* mapName,
                    const std::function<void(std::string_view key, int value)>& onEntry) {
    std::optional<std::string> text = NonEmptyText(record, member);
    if (!text) {
        return;
    }
    // The pieces point into the local text, so the key given to onEntry is valid only during the
    // call. The callbacks copy it into a std::string or convert it to a number.
    for (std::string_view piece : Split(*text, ',')) {
        if (piece.empty()) {
            continue;
        }
        std::vector<std::string_view> parts = Split(piece, ':');
        if (parts.size() != 2) {
            DebugHelper::LogWarning(std::string(mapName) + " array length != 2");
            continue;
        }
        onEntry(parts[0], ConversionExtensionMethods::SafeConvertToInt(parts[1]));
    }
}

// Adds to whatever the list already holds, in stored order, and keeps duplicates. Callers that
// need each number once have to filter, as is done for the owed challenge rewards.
void ReadListEntries(const nlohmann::json& record, const char* member, std::vector<int>& list) {
    std::optional<std::string> text = NonEmptyText(record, member);
    if (!text) {
        return;
    }
    for (std::string_view piece : Split(*text, ',')) {
        if (!piece.empty()) {
            list.push_back(ConversionExtensionMethods::SafeConvertToInt(piece));
        }
    }
}

// Stored values come from a file the player can edit (with valid digests too): every value outside
// what the game can hold is dropped here, with a warning, so nothing downstream indexes with it.
constexpr int ANY = std::numeric_limits<int>::max();
// Lower bound for a member whose negative values must reach the caller unchanged instead of being
// raised to 0.
constexpr int ANY_INT_MIN = std::numeric_limits<int>::min();

// Clamps where the map readers skip: with the default bounds a stored -5 is read as 0, with a
// warning. The field is written only when the member exists, so its earlier value serves as the
// default.
void ReadNumber(const nlohmann::json& record, const char* member, int& field, int min = 0,
                int max = ANY) {
    auto found = record.find(member);
    if (found != record.end()) {
        int value = ConversionExtensionMethods::SafeConvertToInt(*found);
        field = std::clamp(value, min, max);
        if (field != value) {
            DebugHelper::LogWarning(std::string(member) + " " + std::to_string(value) +
                                    " out of range, read as " + std::to_string(field));
        }
    }
}

// Both bounds are allowed values. The warning is logged here, so a caller just leaves the entry
// out when the answer is false.
bool IsInRange(const char* mapName, std::string_view key, int value, int min, int max) {
    if (value >= min && value <= max) {
        return true;
    }
    DebugHelper::LogWarning(std::string(mapName) + " entry " + std::string(key) + ":" +
                            std::to_string(value) + " out of range, skipped");
    return false;
}

// A best score is -1 (never won) or a number of moves.
bool IsBestScore(const char* mapName, std::string_view key, int value) {
    // The -1 is tested first because IsInRange would log a warning for it. So -1 and 1 pass, while
    // 0 is skipped with a warning.
    return value == -1 || IsInRange(mapName, key, value, 1, ANY);
}

// Parses a stored record and hands the object to read; a text that is not an object is skipped and
// a failure while reading is logged, keeping what was read before it.
void ReadRecord(const std::string& text, const std::function<void(const nlohmann::json&)>& read) {
    // An empty text means that nothing is stored, which is normal on a first start, so it returns
    // without logging an error.
    if (text.empty()) {
        return;
    }
    // Covers the callback as well as the parsing, so an exception from a single member ends the
    // reading of this record but does not reach the Deserialize method.
    try {
        nlohmann::json record = LenientJson::Parse(text);
        if (record.is_object()) {
            read(record);
        }
    } catch (const std::exception& e) {
        DebugHelper::LogError(e.what());
    }
}

}  // namespace

// Looks at the raw value first, so EncryptedPreferences is not asked for a record that does not
// exist. The empty result makes ReadRecord leave the fields untouched.
std::string UserDataManager::ReadProtectedRecord(const char* key) {
    if (Store().GetString(key).empty()) {
        return "";
    }
    return EncryptedPreferences::GetString(key);
}

// The flush has to follow SetString in order to cover the text just set. All four Serialize
// methods write through here.
void UserDataManager::WriteProtectedRecord(const char* key, const std::string& text) {
    EncryptedPreferences::SetString(key, text);
    Store().Flush();
}

// The member names are the storage format and must match those in DeserializeAllPlayerProgress.
// After a change on one side only, the member would not be found and its field would silently keep
// its starting value.
std::string UserDataManager::PlayerProgressText() {
    std::string text = "{";
    AppendNumberMember(text, "HP", HintPoints);
    text += ',';
    AppendNumberMember(text, "DepPP", DeparturePermitPoints);
    text += ',';
    AppendNumberMember(text, "LanPP", LandingPermitPoints);
    text += ',';
    AppendStringMember(text, "CamLvlSta", MapEntries(CampaignLevelState));
    text += ',';
    AppendStringMember(text, "CamLvlNbHB", MapEntries(CampaignLevelNbHintsBought));
    text += ',';
    AppendStringMember(text, "CamLvlNbM", MapEntries(CampaignLevelNbMoves));
    text += ',';
    AppendStringMember(text, "ChaLvlB", ListEntries(ChallengeLevelsBought));
    text += ',';
    AppendStringMember(text, "ChaLvlNbHB", MapEntries(ChallengeLevelNbHintsBought));
    text += ',';
    AppendStringMember(text, "ChaLvlNbM", MapEntries(ChallengeLevelNbMoves));
    text += ',';
    AppendStringMember(text, "ChaLvlR", ListEntries(ChallengeLevelsRated));
    text += ',';
    AppendStringMember(text, "ChaLvlHR", ListEntries(ChallengeLevelsHadReward));
    // Only while a reward is owed, so that the record keeps its documented form otherwise.
    if (!CampaignLevelsRewardOwed.empty()) {
        text += ',';
        std::string keys;
        // Same comma-ended form as ListEntries, which takes only numbers while campaign keys are
        // texts.
        for (const std::string& key : CampaignLevelsRewardOwed) {
            keys += key + ',';
        }
        AppendStringMember(text, "CamLvlRO", keys);
    }
    if (!ChallengeLevelsRewardOwed.empty()) {
        text += ',';
        AppendStringMember(text, "ChaLvlRO", ListEntries(ChallengeLevelsRewardOwed));
    }
    // Strict JSON does not allow a comma before the closing brace, so this text needs a tolerant
    // parser; ReadRecord uses LenientJson.
    text += ",}";
    return text;
}

std::string UserDataManager::StatsText() {
    std::string text = "{";
    AppendNumberMember(text, "Stats-NGP", NbOfGamesPlayed);
    text += ',';
    AppendNumberMember(text, "Stats-NGPSLU", NbOfGamesPlayedSinceLastUpdate);
    text += ',';
    AppendNumberMember(text, "Stats-LVNU", LastVersionNbUsed);
    text += ',';
    // The flag is stored as 1 or 0 so that it can use the number format; DeserializeStats turns it
    // back into a bool.
    AppendNumberMember(text, "Stats-HRTV", HasRatedThisVersion ? 1 : 0);
    text += ",}";
    return text;
}

std::string UserDataManager::AchievementsDataText() {
    std::string text = "{";
    AppendNumberMember(text, "Ach-NbSh", NbLevelsShared);
    text += ',';
    AppendNumberMember(text, "Ach-NbBl", NbBlackholeFalls);
    text += ',';
    AppendNumberMember(text, "Ach-NbEr", NbVehicleErasedInEditor);
    text += ',';
    AppendNumberMember(text, "Ach-NbCW", NbChallengesWon);
    text += ',';
    AppendNumberMember(text, "Ach-NbLC", NbLevelsCreated);
    text += ",}";
    return text;
}

// Closes without the extra comma of the other three records, for example
// {"Wheel-LPD":45,"Wheel-NTT":1}. Wheel-ND is left out while it is 0, which stands for no known
// instant.
std::string UserDataManager::WheelDataText() {
    std::string text = "{";
    AppendNumberMember(text, "Wheel-LPD", WheelLastPlayDate);
    text += ',';
    AppendNumberMember(text, "Wheel-NTT", WheelNbTriesToday);
    if (WheelNextDayMinute > 0) {
        text += ',';
        AppendNumberMember(text, "Wheel-ND", WheelNextDayMinute);
    }
    text += '}';
    return text;
}

void UserDataManager::SerializeAllPlayerProgress() {
    WriteProtectedRecord(PLAYER_PROGRESS_KEY, PlayerProgressText());
}

void UserDataManager::SerializeStats() {
    WriteProtectedRecord(STATS_KEY, StatsText());
}

void UserDataManager::SerializeAchievementsData() {
    WriteProtectedRecord(ACHIEVEMENTS_KEY, AchievementsDataText());
}

void UserDataManager::SerializeWheelData() {
    WriteProtectedRecord(WHEEL_KEY, WheelDataText());
}

// Two members depend on earlier ones: CamLvlRO is checked against the states from CamLvlSta, and
// ChaLvlRO against the list from ChaLvlHR, so those must be read first. The callbacks capture
// nothing, which works because the fields they fill are static. Maps and lists are not emptied
// beforehand, so stored entries join those already in memory.
void UserDataManager::DeserializeAllPlayerProgress() {
    ReadRecord(ReadProtectedRecord(PLAYER_PROGRESS_KEY), [](const nlohmann::json& record) {
        ReadNumber(record, "HP", HintPoints);
        ReadNumber(record, "DepPP", DeparturePermitPoints);
        ReadNumber(record, "LanPP", LandingPermitPoints);

        ReadMapEntries(
            record, "CamLvlSta", "CampaignLevelState", [](std::string_view key, int value) {
                // The number is checked before it is cast to the enum. This counts on Unresolved
                // being the lowest state and Badged the highest; a state added beyond either one
                // would be skipped until the bounds change.
                if (IsInRange("CampaignLevelState", key, value,
                              static_cast<int>(LevelStateEnum::Unresolved),
                              static_cast<int>(LevelStateEnum::Badged))) {
                    CampaignLevelState.Set(std::string(key), static_cast<LevelStateEnum>(value));
                }
            });
        ReadMapEntries(record, "CamLvlNbHB", "CampaignLevelNbHintsBought",
                       [](std::string_view key, int value) {
                           // There is no upper limit on a count, so the sum in NbHintsBoughtTotal
                           // can pass the int range and is built with SaturatingAdd.
                           if (IsInRange("CampaignLevelNbHintsBought", key, value, 0, ANY)) {
                               CampaignLevelNbHintsBought.Set(std::string(key), value);
                           }
                       });
        ReadMapEntries(record, "CamLvlNbM", "CampaignLevelNbMoves",
                       [](std::string_view key, int value) {
                           if (IsBestScore("CampaignLevelNbMoves", key, value)) {
                               CampaignLevelNbMoves.Set(std::string(key), value);
                           }
                       });

        // A campaign level's reward is owed only for a medal.
        if (std::optional<std::string> owed = NonEmptyText(record, "CamLvlRO")) {
            for (std::string_view key : Split(*owed, ',')) {
                if (key.empty()) {
                    continue;
                }
                // The null test comes first because a key without a stored state has no value to
                // compare; such a key is skipped just like a level in another state.
                const LevelStateEnum* state = CampaignLevelState.Find(std::string(key));
                if (state == nullptr || *state != LevelStateEnum::Badged) {
                    DebugHelper::LogWarning("CampaignLevelsRewardOwed entry " + std::string(key) +
                                            " has no medal, skipped");
                    continue;
                }
                // A key listed twice is kept once, the same rule that OweReward follows.
                if (std::find(CampaignLevelsRewardOwed.begin(), CampaignLevelsRewardOwed.end(),
                              key) == CampaignLevelsRewardOwed.end()) {
                    CampaignLevelsRewardOwed.emplace_back(key);
                }
            }
        }

        ReadListEntries(record, "ChaLvlB", ChallengeLevelsBought);
        ReadListEntries(record, "ChaLvlR", ChallengeLevelsRated);
        ReadListEntries(record, "ChaLvlHR", ChallengeLevelsHadReward);
        // A reward taken is owed no more.
        std::vector<int> owed;
        // Read into a local list first because ReadListEntries does no filtering. With "5," in
        // ChaLvlHR and "5,8,8," in ChaLvlRO, 5 is dropped with a warning and 8 is kept once.
        ReadListEntries(record, "ChaLvlRO", owed);
        for (int number : owed) {
            if (std::find(ChallengeLevelsHadReward.begin(), ChallengeLevelsHadReward.end(),
                          number) != ChallengeLevelsHadReward.end()) {
                DebugHelper::LogWarning("ChallengeLevelsRewardOwed entry " +
                                        std::to_string(number) + " had its reward, skipped");
            } else if (std::find(ChallengeLevelsRewardOwed.begin(), ChallengeLevelsRewardOwed.end(),
                                 number) == ChallengeLevelsRewardOwed.end()) {
                ChallengeLevelsRewardOwed.push_back(number);
            }
        }
        ReadMapEntries(record, "ChaLvlNbHB", "ChallengeLevelNbHintsBought",
                       [](std::string_view key, int value) {
                           if (IsInRange("ChallengeLevelNbHintsBought", key, value, 0, ANY)) {
                               // Challenge levels are keyed by number, so the text key is
                               // converted here, while the campaign maps keep it as text.
                               ChallengeLevelNbHintsBought.Set(
                                   ConversionExtensionMethods::SafeConvertToInt(key), value);
                           }
                       });
        ReadMapEntries(record, "ChaLvlNbM", "ChallengeLevelNbMoves",
                       [](std::string_view key, int value) {
                           if (IsBestScore("ChallengeLevelNbMoves", key, value)) {
                               ChallengeLevelNbMoves.Set(
                                   ConversionExtensionMethods::SafeConvertToInt(key), value);
                           }
                       });
    });
}

void UserDataManager::DeserializeStats() {
    ReadRecord(ReadProtectedRecord(STATS_KEY), [](const nlohmann::json& record) {
        ReadNumber(record, "Stats-NGP", NbOfGamesPlayed);
        ReadNumber(record, "Stats-NGPSLU", NbOfGamesPlayedSinceLastUpdate);
        ReadNumber(record, "Stats-LVNU", LastVersionNbUsed);
        // Starts from the current flag, so a record without this member leaves the flag unchanged.
        int hasRated = HasRatedThisVersion ? 1 : 0;
        // The wide lower bound keeps ReadNumber from clamping, so the check below sees the stored
        // value itself. A 2 or a -1 is logged once there and then read as false.
        ReadNumber(record, "Stats-HRTV", hasRated, ANY_INT_MIN);
        if (hasRated != 0 && hasRated != 1) {
            DebugHelper::LogWarning("Stats-HRTV " + std::to_string(hasRated) +
                                    " out of range, read as 0");
        }
        HasRatedThisVersion = hasRated == 1;
    });
}

// These counters have no upper limit; a negative one is read as 0.
void UserDataManager::DeserializeAchievementsData() {
    ReadRecord(ReadProtectedRecord(ACHIEVEMENTS_KEY), [](const nlohmann::json& record) {
        ReadNumber(record, "Ach-NbSh", NbLevelsShared);
        ReadNumber(record, "Ach-NbBl", NbBlackholeFalls);
        ReadNumber(record, "Ach-NbEr", NbVehicleErasedInEditor);
        ReadNumber(record, "Ach-NbCW", NbChallengesWon);
        ReadNumber(record, "Ach-NbLC", NbLevelsCreated);
    });
}

void UserDataManager::DeserializeWheelData() {
    ReadRecord(ReadProtectedRecord(WHEEL_KEY), [](const nlohmann::json& record) {
        // A value outside the range is pulled to the nearest bound and not dropped: 400 is read as
        // 366.
        ReadNumber(record, "Wheel-LPD", WheelLastPlayDate, 0, 366);
        // At the upper bound CanTryWheelAgain already answers false, so a larger stored count has
        // the same effect as the maximum.
        ReadNumber(record, "Wheel-NTT", WheelNbTriesToday, 0, Config::WHEEL_MAX_NB_TRIES_PER_DAY);
        // When this member is missing and the field is still 0, HasPlayedWheelToday compares the
        // day of the year instead.
        ReadNumber(record, "Wheel-ND", WheelNextDayMinute);
    });
}
